// The planet catalogue: keywords and themes of each body, with its glyph and colour.
import { PLANET_COLORS, PLANET_GLYPHS, isPlanet, planetDisplayName, type PlanetName } from '../../shared/bodies';

export { planetDisplayName };

export interface PlanetInfo {
  key: PlanetName;
  name: string;
  keywords: string;
  glyph: string;
  color: string;
}

const PLANET_TEXTS: Record<PlanetName, { keywords: string }> = {
  Sun: { keywords: 'Vitality, confidence, leadership, recognition, personal power' },
  Moon: { keywords: 'Emotional security, nurturing, home, intuition, public appeal' },
  Mercury: { keywords: 'Communication, learning, writing, commerce, mental agility' },
  Venus: { keywords: 'Love, beauty, harmony, pleasure, art, money attraction' },
  Mars: { keywords: 'Action, energy, courage, competition, physical drive' },
  Jupiter: { keywords: 'Expansion, luck, abundance, opportunity, wisdom' },
  Saturn: { keywords: 'Structure, discipline, mastery, long-term building, authority' },
  Uranus: { keywords: 'Innovation, freedom, sudden change, technology, awakening' },
  Neptune: { keywords: 'Spirituality, creativity, imagination, healing, transcendence' },
  Pluto: { keywords: 'Transformation, power, rebirth, depth, empowerment' },
  Chiron: { keywords: 'Healing, wisdom, teaching, mentorship, wounded healer' },
  NorthNode: { keywords: 'Destiny, soul growth, life purpose, evolution' },
  SouthNode: { keywords: 'Past-life karma, release, innate gifts, spiritual wisdom' },
};

/** The catalogue entry of a body, or undefined for a name that is not one of the thirteen. */
export function planetInfo(name: string): PlanetInfo | undefined {
  if (!isPlanet(name)) return undefined;
  return { key: name, name: planetDisplayName(name), ...PLANET_TEXTS[name], glyph: PLANET_GLYPHS[name], color: PLANET_COLORS[name] };
}


/** The keywords of a body split into a list. */
export const planetKeywords = (name: string): string[] => planetInfo(name)?.keywords.split(', ') ?? [];

/** One theme per body, as the place analysis names its dominant planets. The South Node's
 *  theme is ours (the counterpart of the North Node's: release and the familiar past). */
const PLANET_THEMES: Record<PlanetName, string> = {
  Sun: 'identity and recognition',
  Moon: 'emotions and comfort',
  Mercury: 'communication and learning',
  Venus: 'love and beauty',
  Mars: 'action and energy',
  Jupiter: 'expansion and luck',
  Saturn: 'discipline and structure',
  Uranus: 'innovation and change',
  Neptune: 'spirituality and creativity',
  Pluto: 'transformation and power',
  Chiron: 'healing and wisdom',
  NorthNode: 'destiny and purpose',
  SouthNode: 'release and the familiar past',
};

export const planetTheme = (name: string): string | undefined => (isPlanet(name) ? PLANET_THEMES[name] : undefined);
