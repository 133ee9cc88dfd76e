// Screen-anchored markers of the globe: kinds, cache keys and their HTML (escaped, colours filtered).
import { GLYPH_FONT, planetColor, planetGlyph } from '../../shared/bodies';
import { escapeHtml, safeColor, safeImageUrl } from './safety';

export type MarkerType =
  | 'person'
  | 'analysis'
  | 'city'
  | 'relocation'
  | 'pending-birth'
  | 'partner'
  | 'paran'
  | 'line-label'
  | 'paran-label'
  | 'star-label'
  | 'scout-beneficial'
  | 'scout-challenging'
  | 'scout-cluster-beneficial'
  | 'scout-cluster-challenging'
  | 'scout-cluster-mixed'
  | 'scout-highlight'
  | 'favorite';

export interface GlobeMarker {
  key: string;
  type: MarkerType;
  lat: number;
  lng: number;
  /** display name or label */
  label?: string;
  id?: string;
  count?: number;
  gender?: string;
  avatarUrl?: string | null;
  planet?: string;
  planet1?: string;
  planet2?: string;
  angle1?: string;
  angle2?: string;
  lineType?: string;
  color?: string;
  /** clusters: members and drawn size */
  members?: number;
  size?: number;
  fontSize?: number;
}

export const MARKER_COLORS = {
  pendingBirth: '#475569',
  partnerFrom: '#ec4899',
  partnerTo: '#db2777',
  analysis: '#06b6d4',
  city: '#f59e0b',
  relocation: '#8b5cf6',
  scoutBeneficial: '#22c55e',
  scoutChallenging: '#f59e0b',
  scoutHighlight: '#6366f1',
  clusterMixed: '#a855f7',
  favorite: '#f43f5e',
  person: '#0ea5e9',
} as const;

const at4 = (lat: number, lng: number) => `${lat.toFixed(4)}-${lng.toFixed(4)}`;

export const markerKeys = {
  person: (id: string, count: number, gender: string | undefined, avatarUrl: string | null | undefined) =>
    `person-${id}-${count}-${gender ?? ''}-${avatarUrl || 'no-avatar'}`,
  place: (prefix: 'analysis-v2' | 'city' | 'pending-birth' | 'partner' | 'relocation' | 'favorite', lat: number, lng: number) =>
    `${prefix}-${at4(lat, lng)}`,
  paran: (lat: number, lng: number, planet1: string, planet2: string) => `paran-${lat.toFixed(2)}-${lng.toFixed(2)}-${planet1}-${planet2}`,
  lineLabel: (planet: string, lineType: string) => `line-label-${planet}-${lineType}`,
  starLabel: (star: string, lineType: string) => `star-label-${star}-${lineType}`,
  paranLabel: (lat: number, lng: number, planet1: string, planet2: string) => `paran-label-${lat.toFixed(2)}-${lng.toFixed(2)}-${planet1}-${planet2}`,
  scout: (nature: string, lat: number, lng: number) => `scout-${nature}-${at4(lat, lng)}`,
};

const dot = (color: string, size: number, extra = '') =>
  `<div class="gm-dot" style="width:${size}px;height:${size}px;border-radius:50%;background:${safeColor(color)};border:2px solid #fff;box-shadow:0 0 4px rgba(0,0,0,0.5)${extra}"></div>`;
const ring = (color: string, pulse: boolean) =>
  `<div class="gm-ring${pulse ? ' gm-pulse' : ''}" style="width:18px;height:18px;border-radius:50%;border:3px solid ${safeColor(color)};background:transparent"></div>`;
const caption = (text: string | undefined) => (text ? `<div class="gm-caption">${escapeHtml(text)}</div>` : '');
const avatar = (url: string | null | undefined, name: string | undefined, border: string) => {
  const src = safeImageUrl(url);
  const inner = src
    ? `<img src="${escapeHtml(src)}" alt="" width="32" height="32" style="border-radius:50%;display:block">`
    : `<span class="gm-initial">${escapeHtml((name ?? '?').trim().charAt(0).toUpperCase() || '?')}</span>`;
  return `<div class="gm-avatar" style="width:36px;height:36px;border-radius:50%;padding:2px;background:${border}">${inner}</div>`;
};

/** The marker's inner HTML. Every text is escaped and every colour and image address filtered. */
export function markerHtml(m: GlobeMarker): string {
  switch (m.type) {
    case 'person':
      return avatar(m.avatarUrl, m.label, MARKER_COLORS.person) + caption(m.label);
    case 'partner':
      return avatar(m.avatarUrl, m.label, `linear-gradient(135deg, ${MARKER_COLORS.partnerFrom}, ${MARKER_COLORS.partnerTo})`) + caption(m.label);
    case 'pending-birth':
      return ring(MARKER_COLORS.pendingBirth, true);
    case 'analysis':
      return ring(MARKER_COLORS.analysis, false);
    case 'scout-highlight':
      return ring(MARKER_COLORS.scoutHighlight, true) + caption(m.label);
    case 'city':
      return dot(MARKER_COLORS.city, 14) + caption(m.label);
    case 'relocation':
      return dot(MARKER_COLORS.relocation, 14) + caption(m.label);
    case 'favorite':
      return dot(MARKER_COLORS.favorite, 12) + caption(m.label);
    case 'scout-beneficial':
      return dot(MARKER_COLORS.scoutBeneficial, 10);
    case 'scout-challenging':
      return dot(MARKER_COLORS.scoutChallenging, 10);
    case 'scout-cluster-beneficial':
    case 'scout-cluster-challenging':
    case 'scout-cluster-mixed': {
      const color =
        m.type === 'scout-cluster-beneficial' ? MARKER_COLORS.scoutBeneficial : m.type === 'scout-cluster-challenging' ? MARKER_COLORS.scoutChallenging : MARKER_COLORS.clusterMixed;
      const size = m.size ?? 28;
      // dark figures: white on these fills falls below 4.5:1 (green 2.3:1)
      return `<div class="gm-cluster" style="width:${size}px;height:${size}px;border-radius:50%;background:${color};border:2px solid #fff;display:flex;align-items:center;justify-content:center;color:#0b0f14;font-size:${m.fontSize ?? 9}px;font-weight:700">${escapeHtml(m.label ?? '')}</div>`;
    }
    case 'paran': {
      const c1 = safeColor(m.planet1 ? planetColor(m.planet1) : m.color);
      const c2 = safeColor(m.planet2 ? planetColor(m.planet2) : m.color);
      return `<div class="gm-paran" style="width:12px;height:12px;border-radius:50%;border:2px solid #fff;background:linear-gradient(135deg, ${c1} 50%, ${c2} 50%)"></div>`;
    }
    case 'paran-label': {
      // beside the crossing's dot, not over it: the pill starts 10 px right of the point
      const c1 = safeColor(m.planet1 ? planetColor(m.planet1) : m.color);
      const c2 = safeColor(m.planet2 ? planetColor(m.planet2) : m.color);
      return `<div class="gm-label gm-paran-label" style="transform:translateX(calc(50% + 10px));border:1px solid ${c1};background:rgba(15,23,42,0.75);border-radius:999px;padding:1px 7px;white-space:nowrap;font-size:11px"><span style="font-family:${GLYPH_FONT}"><span style="color:${c1}">${escapeHtml(planetGlyph(m.planet1 ?? ''))}</span><span style="color:${c2}">${escapeHtml(planetGlyph(m.planet2 ?? ''))}</span></span> <span style="color:#fff">${escapeHtml(m.label ?? '')}</span></div>`;
    }
    case 'star-label': {
      // a fixed star's line named in small type: the name in the line's colour, its angle after it
      const c = safeColor(m.color);
      return `<div class="gm-label gm-star-label" style="background:rgba(15,23,42,0.7);border-radius:999px;padding:0 6px;white-space:nowrap;font-size:10px;cursor:pointer"><span style="color:${c}">★ ${escapeHtml(m.planet ?? '')}</span> <span style="color:#cbd5e1">${escapeHtml(m.lineType ?? '')}</span></div>`;
    }
    case 'line-label': {
      const c = safeColor(m.color);
      return `<div class="gm-label" style="border:1px solid ${c};background:rgba(15,23,42,0.75);border-radius:999px;padding:1px 7px;white-space:nowrap;font-size:11px"><span style="color:${c};font-family:${GLYPH_FONT}">${escapeHtml(planetGlyph(m.planet ?? ''))}</span> <span style="color:#fff">${escapeHtml(m.lineType ?? '')}</span></div>`;
    }
  }
}

/** Builds marker elements once per key through the cache. */
export function markerElement(m: GlobeMarker, doc: Document = document): HTMLElement {
  const el = doc.createElement('div');
  el.className = `globe-marker globe-marker-${m.type}`;
  el.dataset.markerKey = m.key;
  el.innerHTML = markerHtml(m);
  return el;
}
