// Which of the other chart formats a text looks like, so that a reader given the wrong file says
// what it was given instead of reporting every line.

export type ChartFormat = 'backup' | 'csv' | 'aaf';

function looksLike(text: string): ChartFormat | 'json' | undefined {
  const start = text.trimStart();
  if (start.startsWith('{') || start.startsWith('[')) {
    try {
      const value: unknown = JSON.parse(start);
      return value && typeof value === 'object' && (value as { format?: unknown }).format === 'lineatlas-backup' ? 'backup' : 'json';
    } catch {
      return start.startsWith('{') ? 'json' : undefined;
    }
  }
  const firstLine = start.split(/\r\n|\n|\r/, 1)[0] ?? '';
  const columns = firstLine.split(',').map((c) => c.trim().replace(/^"|"$/g, '').toLowerCase());
  if (columns.includes('name') && columns.includes('latitude')) return 'csv';
  if (/^#A93:/im.test(start)) return 'aaf';
  return undefined;
}

const DESCRIPTION: Record<ChartFormat | 'json', string> = {
  backup: 'a Lineatlas backup (.lineatlas.json)',
  json: 'a JSON file',
  csv: 'a CSV file of charts',
  aaf: 'an AAF file',
};

/** What the text is when it is plainly one of the other formats (or JSON), else nothing. */
export function anotherFormat(text: string, self: ChartFormat): string | undefined {
  const kind = looksLike(text);
  return kind && kind !== self ? DESCRIPTION[kind] : undefined;
}
