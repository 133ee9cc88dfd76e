import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { PlanetaryLine } from '../../engine/records';
import { LineReportPanel, NO_SCOUT_TEXT, type ReportExports } from './LineReportPanel';
import type { ReportRequest } from './reportLayout';

afterEach(cleanup);

const line = (planet: string, lineType: string): PlanetaryLine => ({ planet, lineType, points: [[0, 0], [1, 1]], color: '#E8871E' });
const LINES = [line('Sun', 'MC'), line('Sun', 'IC'), line('Venus', 'DSC'), line('Venus', 'MC')];

function setup(o: { saveReport?: (r: ReportRequest) => Promise<void>; exports?: ReportExports } = {}) {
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
