import { describe, expect, it } from 'vitest';
import { clipText, csvCell, csvCellText, displayName, downloadName, xmlText } from './safeText';

const LONG = 'A'.repeat(5000);
const RTL = '\u202Egnp.exe\u202C Ali'; // an override that turns "exe.png" around
const ZW = 'Zo\u200Be\u200D\uFEFF';
/** The hostile names every sink is tried with. */
const HOSTILE = ['<img src=x onerror=alert(1)>', '"); alert(1); //', '=HYPERLINK("http://x")', LONG, RTL, ZW, '../../etc/passwd', 'a\u0000b\u0007c\nd'];

describe('XML text', () => {
  it.each(HOSTILE)('%j parses back as the same text in an element and an attribute', (name) => {
    const doc = new DOMParser().parseFromString(`<svg xmlns="http://www.w3.org/2000/svg"><text a="${xmlText(name)}">${xmlText(name)}</text></svg>`, 'image/svg+xml');
    expect(doc.getElementsByTagName('parsererror')).toHaveLength(0);
    const text = doc.getElementsByTagName('text')[0]!;
    expect(text.children).toHaveLength(0);
    const kept = name.replace(/[\u0000-\u0008\u000B\u000C\u000E-\u001F]/g, '');
    expect(text.textContent).toBe(kept);
    expect(text.getAttribute('a')).toBe(kept.replace(/\n/g, ' '));
  });

  it('drops lone surrogates and non-characters, keeps emoji', () => {
    expect(xmlText('a\uD800b\uFFFEc😀 & <')).toBe('abc😀 &amp; &lt;');
  });
});

describe('a name as drawn text', () => {
  it.each([
    [RTL, 'gnp.exe Ali'],
    [ZW, 'Zoe\u200D'],
    ['a\u0000b\tc\r\nd', 'a b c d'],
    ['  \u200B\u202E ', 'Unnamed'],
    [null, 'Unnamed'],
    ['<img src=x onerror=alert(1)>', '<img src=x onerror=alert(1)>'],
    ['مريم', 'مريم'],
  ])('%j → %j', (name, shown) => {
    expect(displayName(name)).toBe(shown);
  });

  it('a long name is clipped to whole letters, marked with an ellipsis', () => {
    expect(clipText(LONG, 60)).toBe(`${'A'.repeat(59)}…`);
    expect(clipText('short', 60)).toBe('short');
    // a family emoji is one letter: never cut inside it
    expect(clipText('👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧', 2)).toBe('👨‍👩‍👧…');
  });
});

describe('CSV cells', () => {
  it.each([
    ['=HYPERLINK("http://x")', `"'=HYPERLINK(""http://x"")"`],
    ['+1+1', "'+1+1"],
    ['-2+3', "'-2+3"],
    ['@SUM(A1)', "'@SUM(A1)"],
    ['\tcmd', "'\tcmd"],
    ['\r=1', `"'\r=1"`],
    ["'=1", "''=1"],
    ['-12.5', '-12.5'],
    ['+3', '+3'],
    ['-1e5', '-1e5'],
    ['Zoë, "Z"', '"Zoë, ""Z"""'],
    ['"); alert(1); //', '"""); alert(1); //"'],
    ["O'Brien", "O'Brien"],
    ['', ''],
  ])('%j → %s', (value, cell) => {
    expect(csvCell(value)).toBe(cell);
  });

  it('numbers are written as numbers, missing values as empty cells', () => {
    expect([csvCell(-12.5), csvCell(Number.NaN), csvCell(null), csvCell(undefined)]).toEqual(['-12.5', '', '', '']);
  });

  it.each([...HOSTILE, "'=1", "''+x", "'plain", '-12.5', '=', "'"])('%j reads back as written', (value) => {
    const cell = csvCell(value);
    const unquoted = cell.startsWith('"') ? cell.slice(1, -1).replace(/""/g, '"') : cell;
    expect(csvCellText(unquoted)).toBe(value);
    expect(unquoted).not.toMatch(/^[=+@\t\r]|^-(?![\d.])/);
  });
});

describe('download file names', () => {
  it.each([
    ['Ada Lovelace', '.csv', 'Ada-Lovelace.csv'],
    ['../../etc/passwd', '.svg', 'etc-passwd.svg'],
    ['C:\\Windows\\system32', '.png', 'C-Windows-system32.png'],
    ['<img src=x onerror=alert(1)>', '.svg', 'img-src=x-onerror=alert(1).svg'],
    ['"); alert(1); //', '.csv', ');-alert(1);.csv'],
    [RTL, '.png', 'gnp.exe-Ali.png'],
    ['.hidden', '.csv', 'hidden.csv'],
    ['CON', '.csv', '_CON.csv'],
    ['lpt1', 'pdf', '_lpt1.pdf'],
    ['a\u0000b\nc', '.csv', 'a-b-c.csv'],
    ['日本 東京', '.svg', '日本-東京.svg'],
    ['', '.csv', 'lineatlas.csv'],
    ['\u200B///', '.csv', 'lineatlas.csv'],
    ['x', '.lineatlas.json', 'x.lineatlas.json'],
    ['x', '/../evil', 'x..evil'],
  ])('%j + %j → %s', (base, ext, name) => {
    expect(downloadName(base, ext)).toBe(name);
  });

  it('a long name is cut to 80 characters before the extension', () => {
    expect(downloadName(LONG, '.csv')).toBe(`${'A'.repeat(80)}.csv`);
    expect(downloadName(`${'b'.repeat(79)} tail`, '.csv')).toBe(`${'b'.repeat(79)}.csv`);
  });
});
