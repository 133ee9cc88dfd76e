import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { PlanetaryLine } from '../../engine/records';
import { LineReportPanel, NO_SCOUT_TEXT, TIMELINE_OPTION, type ReportExports } from './LineReportPanel';
import type { ReportRequest } from './reportLayout';
import type { ResolvedBirth } from '../../birth/instant';

afterEach(cleanup);

const line = (planet: string, lineType: string): PlanetaryLine => ({ planet, lineType, points: [[0, 0], [1, 1]], color: '#E8871E' });
const LINES = [line('Sun', 'MC'), line('Sun', 'IC'), line('Venus', 'DSC'), line('Venus', 'MC')];

const BIRTH = { instant: { julianDate: 2448088.0625 } } as unknown as ResolvedBirth;

function setup(o: { saveReport?: (r: ReportRequest, onProgress: (text: string) => void) => Promise<void>; exports?: ReportExports; birth?: ResolvedBirth; includeTimeline?: boolean } = {}) {
  const onClose = vi.fn();
  const download = vi.fn();
  const saveReport = vi.fn(o.saveReport ?? (async () => undefined));
  render(
    <LineReportPanel
      planetaryLines={LINES}
      zenithPoints={[]}
      birthDate="1990-07-15"
      birthTime="14:30"
      birthLocation="Kraków"
      onClose={onClose}
      saveReport={saveReport}
      download={download}
      paintDelayMs={0}
      {...(o.exports ? { exports: o.exports } : {})}
      {...(o.birth ? { birth: o.birth } : {})}
      {...(o.includeTimeline != null ? { includeTimeline: o.includeTimeline } : {})}
    />,
  );
  return { onClose, download, saveReport };
}

describe('LineReportPanel', () => {
  it('offers each planet’s lines in a grid and counts the selection', () => {
    setup();
    expect(screen.getByRole('dialog', { name: 'Export Report' })).toBeTruthy();
    expect(screen.getAllByRole('columnheader').map((h) => h.textContent)).toEqual(['Planet', 'MC', 'IC', 'ASC', 'DSC']);
    expect(screen.getAllByRole('rowheader').map((h) => h.textContent)).toEqual(['Sun', 'Venus']);
    const generate = screen.getByRole('button', { name: 'Download Report (0 lines)' }) as HTMLButtonElement;
    expect(generate.disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Select All' }));
    expect(screen.getByText('4 lines selected')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Sun IC' }));
    expect(screen.getByRole('button', { name: 'Sun IC' }).getAttribute('aria-pressed')).toBe('false');
    expect(screen.getByRole('button', { name: 'Download Report (3 lines)' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    expect(screen.getByText('0 lines selected')).toBeTruthy();
  });

  it('builds the report from the selected lines in the order offered, with the chosen city count', async () => {
    const { saveReport } = setup();
    fireEvent.click(screen.getByRole('button', { name: 'Venus MC' }));
    fireEvent.click(screen.getByRole('button', { name: 'Sun MC' }));
    fireEvent.click(screen.getByRole('button', { name: '5' }));
    fireEvent.click(screen.getByRole('button', { name: 'Download Report (2 lines)' }));
    expect(screen.getByRole('button', { name: 'Generating Report...' })).toBeTruthy();
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Report downloaded with 5 cities per line!'));
    const req = saveReport.mock.calls[0]![0];
    expect(req.selectedLines.map((l) => `${l.planet} ${l.lineType}`)).toEqual(['Sun MC', 'Venus MC']);
    expect(req).toMatchObject({ citiesPerLine: 5, birthDate: '1990-07-15', birthTime: '14:30', birthLocation: 'Kraków' });
  });

  it('offers the best places’ timeline with a birth, off unless asked for, and shows its progress', async () => {
    setup();
    expect(screen.queryByRole('checkbox', { name: TIMELINE_OPTION })).toBeNull();
    cleanup();

    let progress: (text: string) => void = () => {};
    let finish: () => void = () => {};
    const { saveReport } = setup({
      birth: BIRTH,
      saveReport: (_r, onProgress) => {
        progress = onProgress;
        return new Promise<void>((resolve) => (finish = resolve));
      },
    });
    const option = screen.getByRole('checkbox', { name: 'Include timeline (next 5 years)' }) as HTMLInputElement;
    expect(option.checked).toBe(false);
    fireEvent.click(option);
    fireEvent.click(screen.getByRole('button', { name: 'Sun MC' }));
    fireEvent.click(screen.getByRole('button', { name: 'Download Report (1 lines)' }));
    await waitFor(() => expect(saveReport).toHaveBeenCalledTimes(1));
    expect(saveReport.mock.calls[0]![0].timelineBirth).toBe(BIRTH);
    act(() => progress('Computing the timeline of Lima (2 of 3)…'));
    expect(screen.getByRole('status').textContent).toBe('Computing the timeline of Lima (2 of 3)…');
    await act(async () => finish());
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Report downloaded!'));
    cleanup();

    // the report's options turn it on; unticked, no birth goes with the request
    const on = setup({ birth: BIRTH, includeTimeline: true });
    const ticked = screen.getByRole('checkbox', { name: TIMELINE_OPTION }) as HTMLInputElement;
    expect(ticked.checked).toBe(true);
    fireEvent.click(ticked);
    fireEvent.click(screen.getByRole('button', { name: 'Sun MC' }));
    fireEvent.click(screen.getByRole('button', { name: 'Download Report (1 lines)' }));
    await waitFor(() => expect(on.saveReport).toHaveBeenCalledTimes(1));
    expect(on.saveReport.mock.calls[0]![0].timelineBirth).toBeNull();
  });

  it('says so when building fails and keeps the selection', async () => {
    setup({ saveReport: async () => Promise.reject(new Error('no fonts')) });
    fireEvent.click(screen.getByRole('button', { name: 'Sun MC' }));
    fireEvent.click(screen.getByRole('button', { name: 'Download Report (1 lines)' }));
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Failed to generate report'));
    expect(screen.getByRole('button', { name: 'Download Report (1 lines)' })).toBeTruthy();
  });

  it('exports the lines and the globe, and says why the scout CSV is not there yet', async () => {
    const exports: ReportExports = { linesGeoJson: () => '{"type":"FeatureCollection","features":[]}', scoutCsv: null, globePng: async () => new Blob(['png']) };
    const { download } = setup({ exports });
    expect(screen.getByText(NO_SCOUT_TEXT)).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Scout Rankings (CSV)' }) as HTMLButtonElement).disabled).toBe(true);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Lines (GeoJSON)' })));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Globe Image (PNG)' })));
    await waitFor(() => expect(download).toHaveBeenCalledTimes(2));
    expect(download.mock.calls.map((c) => c[1])).toEqual([expect.stringMatching(/^astrocartography-lines-\d{4}-\d\d-\d\d\.geojson$/), expect.stringMatching(/\.png$/)]);
  });

  it('closes on Escape and on its close button', () => {
    const { onClose } = setup();
    fireEvent.keyDown(document, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
