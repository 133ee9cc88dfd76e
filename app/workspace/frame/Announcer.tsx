// What the globe has selected, said to a screen reader: one polite live region that reads the
// selected line, city, place or person by the names their cards use.
import { analysisTitle } from '../../interpretation/analysis';
import { lineCard, lineKind, linePanelTitle, type SelectedLine } from '../../interpretation/lineCard';

export type AnnouncedSelection =
  | { kind: 'line'; line: SelectedLine }
  | { kind: 'city'; name: string }
  /** an analysed place, named when it is a city */
  | { kind: 'place'; lat: number; lng: number; name?: string | undefined }
  | { kind: 'person'; name: string }
  | { kind: 'zone' };

/** The sentence for a selection ("Jupiter MC line selected", "Lisbon, Portugal selected"); empty for none. */
export function selectionAnnouncement(s: AnnouncedSelection | null): string {
  if (!s) return '';
  switch (s.kind) {
    case 'line': {
      const kind = lineKind(s.line);
      // an aspect line is named with its aspect, as its card's subtitle says ("Trine (120°) to MC")
      const name = kind === 'aspect' ? `${s.line.planet ?? ''} ${lineCard(s.line).header.subtitle}`.trim() : linePanelTitle(s.line);
      // a paran and a lunar mansion carry their own noun ("Sun / Moon Paran", "Rohini Pada 2")
      const noun = kind === 'paran' || kind === 'mansion' ? '' : ' line';
      return `${s.line.isTransit === true ? 'Transit ' : ''}${name}${noun} selected`;
    }
    case 'city':
    case 'person':
      return `${s.name} selected`;
    case 'place':
      return `${s.name ?? analysisTitle(s.lat, s.lng)} selected`;
    case 'zone':
      return 'Zone Analysis selected';
  }
}

// on screen for a screen reader only
const HIDDEN: React.CSSProperties = { position: 'absolute', width: 1, height: 1, margin: -1, padding: 0, overflow: 'hidden', clip: 'rect(0 0 0 0)', whiteSpace: 'nowrap', border: 0 };

/** Always mounted, so that a change of its text is read out. */
export function Announcer({ selection }: { selection: AnnouncedSelection | null }) {
  return (
    <div role="status" aria-live="polite" aria-atomic="true" style={HIDDEN} data-view="announcer">
      {selectionAnnouncement(selection)}
    </div>
  );
}
