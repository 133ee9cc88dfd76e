// Saving the drawn chart: the SVG as a file, or rendered to a PNG.
import { GLYPH_FONT } from '../shared/bodies';

/** The drawing as a standalone SVG document (the glyph font named, the background kept). */
export function svgDocument(svg: SVGSVGElement): string {
  const copy = svg.cloneNode(true) as SVGSVGElement;
  copy.setAttribute('xmlns', 'http://www.w3.org/2000/svg');
  copy.querySelectorAll('[data-view="wheel-tooltip"]').forEach((n) => n.remove());
  const style = document.createElementNS('http://www.w3.org/2000/svg', 'style');
  style.textContent = `text { font-family: system-ui, sans-serif; } [font-family] { font-family: ${GLYPH_FONT}; }`;
  copy.insertBefore(style, copy.firstChild);
  return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(copy)}`;
}

function download(blob: Blob, name: string) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

export function saveSvg(svg: SVGSVGElement, name = 'chart.svg'): void {
  download(new Blob([svgDocument(svg)], { type: 'image/svg+xml' }), name);
}

/** Renders the drawing at twice its size on a white (or dark) background and saves it as PNG. */
export async function savePng(svg: SVGSVGElement, name = 'chart.png', background = '#FFFFFF'): Promise<void> {
  const size = Number(svg.getAttribute('width')) || 300;
  const img = new Image();
  const url = URL.createObjectURL(new Blob([svgDocument(svg)], { type: 'image/svg+xml' }));
  try {
    await new Promise<void>((resolve, reject) => {
      img.onload = () => resolve();
      img.onerror = () => reject(new Error('The chart drawing could not be rendered'));
      img.src = url;
    });
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = size * 2;
    const ctx = canvas.getContext('2d')!;
    ctx.fillStyle = background;
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.drawImage(img, 0, 0, canvas.width, canvas.height);
    const blob = await new Promise<Blob | null>((r) => canvas.toBlob(r, 'image/png'));
    if (!blob) throw new Error('The chart drawing could not be rendered');
    download(blob, name);
  } finally {
    URL.revokeObjectURL(url);
  }
}
