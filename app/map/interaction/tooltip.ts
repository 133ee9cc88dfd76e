// What the hover tooltip says about a drawn path: a glyph part in the line's colour, a text
// part, and for a node line a second pill naming the other node's coinciding line.
import { lineTechniqueName } from '../../shared/lineTechniques';
import { planetGlyph } from '../../shared/bodies';
import type { GlobePath } from '../layers/paths';
import { shownAspect } from '../../lines/visibleLines';

export interface Tooltip {
  glyph: string;
  color: string;
  text: string;
  /** "South Node IC" beside a North Node MC line, and so on */
  pairedNode?: string;
}

/** The opposite node's line on the same curve: the nodes are exactly opposite. */
const OPPOSITE_ANGLE: Record<string, string> = { MC: 'IC', IC: 'MC', ASC: 'DSC', DSC: 'ASC' };
const NODE_NAMES: Record<string, string> = { NorthNode: 'North Node', SouthNode: 'South Node' };

export function pairedNodeLine(planet: string | undefined, lineType: string | undefined): string | undefined {
  if (!planet || !lineType || !NODE_NAMES[planet] || !OPPOSITE_ANGLE[lineType]) return undefined;
  const other = planet === 'NorthNode' ? 'SouthNode' : 'NorthNode';
  return `${NODE_NAMES[other]} ${OPPOSITE_ANGLE[lineType]}`;
}

/** Tooltip content for a path, or nothing for paths that are not lines (zones, origin circle).
 *  A lunar mansion's boundary names the mansion and its quarter (given, or carried by the path). */
export function tooltipFor(path: GlobePath, mansion?: { name: string; quarter: number }): Tooltip | null {
  // a line through time names its technique ("P MC" a progressed MC), the sky's own lines "T"
  const transit = path.isTransit ? `${lineTechniqueName(path.technique)?.short ?? 'T'} ` : '';
  const planet = path.planet ?? '';
  switch (path.type) {
    case 'planetary': {
      const paired = path.isTransit ? undefined : pairedNodeLine(planet, path.lineType);
      return { glyph: planetGlyph(planet), color: path.color, text: `${transit}${path.lineType || 'Line'}`, ...(paired ? { pairedNode: paired } : {}) };
    }
    case 'star':
      return { glyph: '★', color: path.color, text: `${planet} ${path.lineType ?? ''}`.trimEnd() };
    case 'aspect':
      return { glyph: planetGlyph(planet), color: path.color, text: `${transit}${shownAspect(path)} ${path.lineType ?? ''}`.trim() };
    case 'paran':
      return {
        glyph: `${planetGlyph(path.planet1 ?? '')}${planetGlyph(path.planet2 ?? '')}`,
        color: path.color,
        text: `${transit}${path.angle1 ?? ''} / ${path.angle2 ?? ''} Paran`,
      };
    case 'localSpace':
      return { glyph: planetGlyph(planet), color: path.color, text: `${transit}${planet} ${path.direction ?? ''}`.trimEnd() };
    case 'nakshatra': {
      const m = mansion ?? (path.mansion && path.quarter ? { name: path.mansion, quarter: path.quarter } : undefined);
      return m ? { glyph: '✦', color: path.color, text: `${m.name} P${m.quarter}` } : null;
    }
    default:
      return mansion ? { glyph: '✦', color: path.color, text: `${mansion.name} P${mansion.quarter}` } : null;
  }
}
