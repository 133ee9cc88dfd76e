// The chart files the library exports and imports, chosen by the file's name: a Lineatlas backup
// (.lineatlas.json), CSV (.csv) or AAF (.aaf). Readers give charts as ChartEntry (chartOfEntry
// turns one into a stored chart) and the problems found; a file refused as a whole throws
// ChartFileError with the message for the person.
import type { FavoriteCity } from '../../places/favorite';
import { readAaf, writeAaf } from './aaf';
import { readBackup, writeBackup } from './backup';
import { ChartFileError, type ChartEntry, type FileProblem } from './chartEntry';
import { readCsv, writeCsv } from './csv';
import type { ChartFormat } from './sniff';

export { readAaf, writeAaf } from './aaf';
export { readBackup, writeBackup, type BackupContents, type ReadBackup } from './backup';
export { readCsv, writeCsv } from './csv';
export { ChartFileError, chartOfEntry, problemText, sameChart, type ChartEntry, type FileProblem, type ReadCharts } from './chartEntry';
export type { ChartFormat } from './sniff';

/** The file name endings, as a person reads them in a message or a file picker's filter. */
export const CHART_FILE_EXTENSIONS: Readonly<Record<ChartFormat, string>> = { backup: '.lineatlas.json', csv: '.csv', aaf: '.aaf' };

/** The format of a file by its name's ending (any case). */
export function formatOf(fileName: string): ChartFormat {
  const name = fileName.trim().toLowerCase();
  if (name.endsWith('.lineatlas.json')) return 'backup';
  if (name.endsWith('.csv')) return 'csv';
  if (name.endsWith('.aaf')) return 'aaf';
  throw new ChartFileError(
    `"${fileName}" is not a chart file: choose a Lineatlas backup (.lineatlas.json), a CSV file (.csv) or an AAF file (.aaf).`,
  );
}

export interface ReadChartFile {
  format: ChartFormat;
  charts: ChartEntry[];
  /** a backup's favourite places and settings; empty for CSV and AAF */
  favorites: FavoriteCity[];
  settings: Record<string, unknown>;
  problems: FileProblem[];
}

/** Reads a chart file of the format its name says. */
export function readChartFile(fileName: string, text: string): ReadChartFile {
  const format = formatOf(fileName);
  if (format === 'backup') return { format, ...readBackup(text) };
  return { format, favorites: [], settings: {}, ...(format === 'csv' ? readCsv(text) : readAaf(text)) };
}

export interface ChartFileExtras {
  /** a backup's favourite places and settings (CSV and AAF hold charts only) */
  favorites?: readonly FavoriteCity[];
  settings?: Readonly<Record<string, unknown>>;
  /** a backup's export time; the present moment when not given */
  now?: Date;
}

/** The text of a chart file of the format its name says. */
export function writeChartFile(fileName: string, charts: readonly ChartEntry[], extras: ChartFileExtras = {}): string {
  switch (formatOf(fileName)) {
    case 'backup':
      return writeBackup({ charts, favorites: extras.favorites ?? [], settings: extras.settings ?? {} }, extras.now ?? new Date());
    case 'csv':
      return writeCsv(charts);
    case 'aaf':
      return writeAaf(charts);
  }
}
