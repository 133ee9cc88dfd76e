// "Save map": the format (SVG, PNG at a width, PDF on A4 or A3), then the file through the
// studio's one download helper. The saved map is the whole world in the view's projection.
import { useId, useState } from 'react';
import type { BaseMapLayers } from '../globe/baseMap';
import type { Legend } from '../layers/legend';
import type { NakshatraBand } from '../layers/nakshatras';
import type { ZenithRing } from '../layers/overlays';
import type { GlobePath } from '../layers/paths';
import type { GlobeMarker } from '../markers/markers';
import { downloadFile } from '../../shared/download';
import { useEscape } from '../../shared/escape';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { buildMapPdf, DEFAULT_PNG_WIDTH, EXPORT_FRAME, mapFileName, MAX_PNG_WIDTH, MIN_PNG_WIDTH, pngWidthOf, renderMapPng, subtitleOf, type MapFormat, type MapSheetInfo, type Paper } from './mapExport';
import { buildFlatMap } from './mapPaths';
import { writeMapSvg } from './mapSvg';
import { makeProjection, type ProjectionName } from './projection';

export interface SaveMapDialogProps {
  projection: ProjectionName;
  paths: readonly GlobePath[];
  rings: readonly ZenithRing[];
  bands: readonly NakshatraBand[];
  markers: readonly GlobeMarker[];
  base: BaseMapLayers | null;
  legend: Legend;
  sheet: Pick<MapSheetInfo, 'name' | 'birth'>;
  onClose: () => void;
  onMessage?: (text: string) => void;
}

/** The file of a saved map. */
export async function savedMap(p: Omit<SaveMapDialogProps, 'onClose' | 'onMessage'>, format: MapFormat, options: { width?: number; paper?: Paper } = {}): Promise<{ blob: Blob; filename: string }> {
  const map = buildFlatMap({ paths: p.paths, rings: p.rings, bands: p.bands, markers: p.markers.filter((m) => m.type !== 'line-label'), base: p.base }, makeProjection(p.projection, EXPORT_FRAME));
  const info: MapSheetInfo = { ...p.sheet, legend: p.legend };
  const filename = mapFileName(p.sheet.name, format);
  if (format === 'svg') {
    const svg = writeMapSvg(map, { title: info.name || 'Birth map', subtitle: subtitleOf(map, info), legend: info.legend });
    return { blob: new Blob([svg], { type: 'image/svg+xml' }), filename };
  }
  if (format === 'png') return { blob: await renderMapPng(map, options.width ?? DEFAULT_PNG_WIDTH, { ...info, name: info.name || 'Birth map' }), filename };
  const bytes = await buildMapPdf(map, info, options.paper ?? 'a4');
  return { blob: new Blob([bytes as BlobPart], { type: 'application/pdf' }), filename };
}

export function SaveMapDialog({ onClose, onMessage, ...p }: SaveMapDialogProps) {
  const id = useId();
  const ref = useDialogFocus<HTMLDivElement>();
  useEscape(onClose);
  const [format, setFormat] = useState<MapFormat>('svg');
  const [width, setWidth] = useState(String(DEFAULT_PNG_WIDTH));
  const [paper, setPaper] = useState<Paper>('a4');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const pngWidth = pngWidthOf(width);

  const save = async () => {
    if (format === 'png' && 'error' in pngWidth) {
      setError(pngWidth.error);
      return;
    }
    setBusy(true);
    setError(null);
    try {
      const { blob, filename } = await savedMap(p, format, { ...(format === 'png' && 'width' in pngWidth ? { width: pngWidth.width } : {}), paper });
      downloadFile(blob, filename);
      onMessage?.(`Map saved as ${filename}`);
      onClose();
    } catch (e) {
      setError(`The map could not be saved: ${e instanceof Error ? e.message : String(e)}`);
    } finally {
      setBusy(false);
    }
  };

  return (
    <div ref={ref} className="flat-save-dialog" role="dialog" aria-modal="false" aria-labelledby={`${id}-title`} data-busy={busy ? 'true' : 'false'}>
      <h2 id={`${id}-title`}>Save map</h2>
      <fieldset>
        <legend>Format</legend>
        {(['svg', 'png', 'pdf'] as const).map((f) => (
          <label key={f}>
            <input type="radio" name={`${id}-format`} value={f} checked={format === f} onChange={() => setFormat(f)} /> {f.toUpperCase()}
          </label>
        ))}
      </fieldset>
      {format === 'png' && (
        <label className="flat-save-field">
          Width (pixels)
          <input type="number" inputMode="numeric" min={MIN_PNG_WIDTH} max={MAX_PNG_WIDTH} step={100} value={width} onChange={(e) => setWidth(e.target.value)} aria-invalid={'error' in pngWidth} />
        </label>
      )}
      {format === 'pdf' && (
        <label className="flat-save-field">
          Paper
          <select value={paper} onChange={(e) => setPaper(e.target.value as Paper)}>
            <option value="a4">A4 landscape</option>
            <option value="a3">A3 landscape</option>
          </select>
        </label>
      )}
      {error && (
        <p className="flat-save-error" role="alert">
          {error}
        </p>
      )}
      <div className="flat-save-actions">
        <button type="button" onClick={onClose}>
          Cancel
        </button>
        <button type="button" className="primary" disabled={busy} onClick={() => void save()}>
          {busy ? 'Saving…' : 'Save'}
        </button>
      </div>
    </div>
  );
}
