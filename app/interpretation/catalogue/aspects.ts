// The aspect catalogue (five aspects: conjunction and opposition lines have no aspect block)
// and the short texts the place analysis gives an aspect line by its harmony.

export interface AspectInfo {
  key: string;
  name: string;
  description: string;
}

const ASPECTS: Record<string, Omit<AspectInfo, 'key'>> = {
  trine: {
    name: 'Trine (120°)',
    description:
      'Effortless harmony and natural flow. Talents manifest easily here with minimal friction. The most "zen" aspect for relaxed success and opportunities that come naturally.',
  },
  sextile: {
    name: 'Sextile (60°)',
    description:
      'Supportive energy with gentle effort required. Opportunities arise through engagement and willingness to act. Good for learning, networking, and building skills.',
  },
  square: {
    name: 'Square (90°)',
    description:
      'Dynamic tension that drives growth. Challenges here push you to develop and achieve. More effort required but often produces significant results through determination.',
  },
  sesquisquare: {
    name: 'Sesquisquare (135°)',
    description:
      'Persistent friction that motivates change. Subtle irritation here drives creative problem-solving. Less intense than a square but harder to ignore — a slow burn that eventually demands action.',
  },
  quincunx: {
    name: 'Quincunx (150°)',
    description:
      "Requires adjustment and flexibility. Energies here don't naturally blend — adaptation is key. A place of ongoing fine-tuning that can yield unique insights through its very awkwardness.",
  },
};

/** The catalogue entry of an aspect key ("trine"); undefined for conjunction, opposition and unknown keys. */
export function aspectInfo(type: string): AspectInfo | undefined {
  const entry = Object.hasOwn(ASPECTS, type) ? ASPECTS[type] : undefined;
  return entry ? { key: type, ...entry } : undefined;
}

/** The place analysis's text per aspect: one for a harmonious line, one for a challenging line ('' = none). */
const ASPECT_INFLUENCE_TEXTS: Record<string, { harmonious: string; challenging: string }> = {
  trine: { harmonious: 'Easy flow of energy. Natural talents and opportunities manifest effortlessly.', challenging: '' },
  sextile: { harmonious: 'Supportive opportunities through effort. Good for learning and growth.', challenging: '' },
  square: { harmonious: '', challenging: 'Dynamic tension that drives growth. Challenges lead to breakthroughs and strength.' },
  opposition: { harmonious: '', challenging: 'Awareness through polarity. Balancing opposing forces brings integration.' },
  quincunx: { harmonious: '', challenging: 'Subtle adjustment needed. Requires flexibility and adaptation to integrate differing energies.' },
  sesquisquare: { harmonious: '', challenging: 'Persistent friction that motivates change. Irritation drives creative problem-solving.' },
};

/** The analysis text of an aspect line by its harmony; '' when the table has none for that harmony or type. */
export function aspectInfluenceText(type: string, isHarmonious: boolean): string {
  const entry = Object.hasOwn(ASPECT_INFLUENCE_TEXTS, type) ? ASPECT_INFLUENCE_TEXTS[type] : undefined;
  if (!entry) return '';
  return isHarmonious ? entry.harmonious : entry.challenging;
}
