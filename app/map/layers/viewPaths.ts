// The path list a view of the lines draws, before any highlight: the chart's paths, the overlays
// the view mode and the moment add, then the lunar mansions' boundaries. The globe and the flat
// map both build theirs here, so both draw the same paths in the same order.
import type { LatLng, ParanLine, TransitLines } from '../../engine/records';
import type { VisibleLines } from '../../lines/visibleLines';
import { STANDARD_VIEW, type ViewMode } from '../../lines/visibility';
import type { NakshatraLine } from './nakshatras';
import { buildGlobePaths, type GlobePath } from './paths';

export interface ViewPathInputs {
  visible: VisibleLines;
  smallScreen: boolean;
  view?: ViewMode | null | undefined;
  selectedParan?: ParanLine | null | undefined;
  /** every visible paran's latitude circle */
  paranLatitudes?: boolean | undefined;
  zoneDrawing?: readonly LatLng[] | null | undefined;
  zone?: readonly LatLng[] | null | undefined;
  transit?: TransitLines | null | undefined;
  /** the nakshatra overlay's boundary lines, when it is on */
  nakshatraLines?: readonly NakshatraLine[] | null | undefined;
}

/** A mansion boundary as a path: its colour with the overlay's opacity as alpha, three times as
 *  wide on a small screen (as every line is). */
export function nakshatraPaths(lines: readonly NakshatraLine[], smallScreen: boolean): GlobePath[] {
  return lines.map((l, i) => ({
    id: `nakshatra-${i}`,
    coords: l.coords,
    color: `${l.color.slice(0, 7)}${Math.round(l.opacity * 255).toString(16).padStart(2, '0')}`,
    stroke: smallScreen ? l.width * 3 : l.width,
    dash: l.dash,
    type: 'nakshatra',
    mansion: l.mansion,
    quarter: l.quarter,
  }));
}

export function viewBasePaths(i: ViewPathInputs): GlobePath[] {
  const view = i.view ?? STANDARD_VIEW;
  const paths = buildGlobePaths({
    visible: i.visible,
    smallScreen: i.smallScreen,
    selectedParan: i.selectedParan ?? null,
    paranLatitudes: i.paranLatitudes ?? false,
    localSpaceOrigin: view.mode === 'localSpace' ? view.localSpaceOrigin : null,
    zoneDrawing: i.zoneDrawing ?? null,
    zone: i.zone ?? null,
    transit: i.transit ?? null,
  });
  if (i.nakshatraLines) paths.push(...nakshatraPaths(i.nakshatraLines, i.smallScreen));
  return paths;
}
