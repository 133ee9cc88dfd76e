// The text rules over the hostile names, a short and a 5,000-character one among them:
// `npx vitest bench --run shared/safeText.bench.ts` prints each rule's time per call.
import { bench, describe } from 'vitest';
import { csvCell, displayName, downloadName, xmlText } from './safeText';

const NAMES = ['<img src=x onerror=alert(1)>', '"); alert(1); //', '=HYPERLINK("http://x")', 'A'.repeat(5000), '\u202Eevil\u200B مريم', 'Saint-Étienne, Loire'];

describe('safe text', () => {
  bench('xmlText', () => void NAMES.map(xmlText));
  bench('csvCell', () => void NAMES.map(csvCell));
  bench('displayName', () => void NAMES.map((n) => displayName(n)));
  bench('downloadName', () => void NAMES.map((n) => downloadName(n, '.svg')));
});
