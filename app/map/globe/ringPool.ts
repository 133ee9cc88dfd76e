// Pools for the zenith rings: geometries (up to 50) and materials (per colour and opacity, up to
// 10 each) are shared between redraws and disposed when the view closes. A mesh is cheap and the
// globe owns it once handed out (it removes meshes of rings that go away), so meshes are not pooled.
import { DoubleSide, Mesh, MeshBasicMaterial, RingGeometry } from 'three';
import type { ZenithRing } from '../layers/overlays';

const MAX_GEOMETRIES = 50;
const MAX_MATERIALS_PER_KEY = 10;

export class RingPool {
  private geometries = new Map<string, RingGeometry>();
  private materials = new Map<string, MeshBasicMaterial[]>();

  geometry(r: ZenithRing): RingGeometry {
    const key = `${r.innerRadius}:${r.outerRadius}:${r.segments}`;
    let g = this.geometries.get(key);
    if (!g) {
      if (this.geometries.size >= MAX_GEOMETRIES) {
        const [oldKey, old] = this.geometries.entries().next().value as [string, RingGeometry];
        old.dispose();
        this.geometries.delete(oldKey);
      }
      g = new RingGeometry(r.innerRadius, r.outerRadius, r.segments);
      this.geometries.set(key, g);
    }
    return g;
  }

  material(color: string, opacity: number): MeshBasicMaterial {
    const key = `${color}:${opacity}`;
    const list = this.materials.get(key) ?? [];
    if (list.length < MAX_MATERIALS_PER_KEY) {
      const m = new MeshBasicMaterial({ color: color.slice(0, 7), opacity, transparent: opacity < 1, side: DoubleSide, depthWrite: false });
      list.push(m);
      this.materials.set(key, list);
      return m;
    }
    return list[Math.floor(Math.random() * list.length)]!;
  }

  ring(r: ZenithRing): Mesh {
    const mesh = new Mesh();
    mesh.geometry = this.geometry(r);
    const list = this.materials.get(`${r.color}:${r.opacity}`);
    mesh.material = list?.[0] ?? this.material(r.color, r.opacity);
    return mesh;
  }

  dispose(): void {
    this.geometries.forEach((g) => g.dispose());
    this.materials.forEach((list) => list.forEach((m) => m.dispose()));
    this.geometries.clear();
    this.materials.clear();
  }
}
