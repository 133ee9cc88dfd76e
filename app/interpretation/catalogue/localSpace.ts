// Local-space texts per planet, compass names and the band of influence of a local-space line.
import { isPlanet, type PlanetName } from '../../shared/bodies';
import { planetDisplayName } from './planets';

export interface LocalSpaceEntry {
  theme: string;
  positive: string;
  shadow: string;
  experience: string;
  bestFor: string;
  notes: string;
  isOuterPlanet?: true;
}

const LOCAL_SPACE: Record<PlanetName, LocalSpaceEntry> = {
  Sun: {
    theme: 'Vitality, confidence, leadership, personal visibility',
    positive: 'Stronger self-expression; increased confidence; feeling energized and "seen"; leadership focus.',
    shadow: 'Ego inflation; burnout from overexertion; identity conflict if seeking approval.',
    experience: 'Directions that amplify presence, visibility, and "I can do this" energy.',
    bestFor: 'Career visibility, launching projects, confidence building, creative output.',
    notes: 'Repeated travel or engagement along this direction can reinforce the effect.',
  },
  Moon: {
    theme: 'Emotional life, intuition, home/family needs, comfort, belonging',
    positive: 'Feeling nurtured; stronger intuition; emotional bonding; home-making energy.',
    shadow: 'Moodiness; emotional flooding; over-attachment; family-pattern triggers.',
    experience: 'Directions that feel like "home base" emotionally, or that activate memory/need states.',
    bestFor: 'Rest, recovery, family connection, inner work, nesting/settling.',
    notes: 'Interpreting Moon lines benefits from context (natal Moon condition).',
  },
  Mercury: {
    theme: 'Communication, learning, networking, trade, movement, mental stimulation',
    positive: 'Easier conversations; study and writing flow; networking; quick problem-solving.',
    shadow: 'Nervousness; scattered attention; superficial connections; overthinking.',
    experience: 'Busy, "connected" directions—meetings, commuting, messages, learning.',
    bestFor: 'Writing, sales, teaching, content creation, product iteration, negotiation.',
    notes: 'Local Space works as a directional compass for planetary functions.',
  },
  Venus: {
    theme: 'Love, beauty, pleasure, harmony, art, social ease, attraction',
    positive: 'More social warmth; romance; aesthetic enjoyment; creative inspiration; harmony.',
    shadow: 'Indulgence; people-pleasing; relational fog; overspending.',
    experience: 'Directions that feel sweet/pleasant, supportive for dating, art, music, style, leisure.',
    bestFor: 'Dating, friendship, creative work, hospitality/venues, "enjoy life" sectors.',
    notes: 'First-person reports describe Venus directions as feeling notably pleasant compared to Saturn.',
  },
  Mars: {
    theme: 'Action, drive, courage, physicality, assertion, competition, heat/conflict',
    positive: 'Energy boost; decisiveness; athletic drive; willingness to confront and act.',
    shadow: 'Conflict zones; impatience; accidents/cuts/burns; aggression; impulsivity.',
    experience: '"Go time" directions—training, pushing projects, confronting issues, initiating change.',
    bestFor: 'Fitness, entrepreneurship, courageous conversations, rapid execution sprints.',
    notes: 'Mars-direction travel is known for energizing assertiveness and activity.',
  },
  Jupiter: {
    theme: 'Growth, luck, opportunity, optimism, abundance, higher learning, expansion',
    positive: 'Doors open; supportive mentors; growth mindset; travel/education benefits; "more" energy.',
    shadow: 'Overconfidence; excess; risk-taking; overpromising; weight/overindulgence themes.',
    experience: 'Directions that feel spacious, future-oriented, opportunity-rich; "yes" energy.',
    bestFor: 'Business expansion, education, publishing, networking upward, spiritual/philosophical growth.',
    notes: 'Classic example: "Jupiter line points due north" supporting directional-compass usage.',
  },
  Saturn: {
    theme: 'Discipline, structure, responsibility, limits, tests, mastery, long-term building',
    positive: 'Focus and endurance; building foundations; mastery through repetition; seriousness and credibility.',
    shadow: 'Delays; heaviness; loneliness; pressure; restriction; "hard lessons."',
    experience: 'Directions that feel demanding but productive—where life says "earn it."',
    bestFor: 'Deep work, credentialing, long-term career building, committing to a craft.',
    notes: 'First-person reports describe Saturn-direction travel as bringing "pressure and obstacles."',
  },
  Uranus: {
    theme: 'Freedom, disruption, innovation, breakthroughs, rebellion, sudden change',
    positive: 'New ideas; liberation from stagnation; unconventional innovation.',
    shadow: 'Instability; sudden separations; erratic outcomes; nervous tension; chaos.',
    experience: 'Directions that feel electric/unpredictable; great for experimenting, less for stability.',
    bestFor: 'Reinvention, tech/innovation, radical lifestyle shifts, meeting unusual communities.',
    notes: 'Outer planet—can feel "too much" unless handled consciously.',
    isOuterPlanet: true,
  },
  Neptune: {
    theme: 'Spirituality, dreams, imagination, compassion, mysticism, dissolution/blurred boundaries',
    positive: 'Meditation/retreat energy; artistic flow; compassion; mystical connection and inspiration.',
    shadow: 'Confusion; escapism; deception (self/others); boundary issues; idealization.',
    experience: 'Directions that feel hazy, sacred, or deeply imaginative—beautiful but potentially ungrounding.',
    bestFor: 'Art, music, spirituality, retreats, healing/compassionate service (with boundaries).',
    notes: 'Outer planet—requires conscious handling. High intensity, high ambiguity.',
    isOuterPlanet: true,
  },
  Pluto: {
    theme: 'Transformation, power, intensity, psychological depth, death/rebirth processes',
    positive: "Deep personal growth; empowerment; cutting away what's false; intense focus and regeneration.",
    shadow: 'Power struggles; obsession; compulsion; emotional extremes; control dynamics.',
    experience: 'Directions that feel fated/intense; things surface; "no more pretending" energy.',
    bestFor: 'Therapy/shadow work, major life resets, deep research, serious transformation.',
    notes: 'Outer planet—most intense. First-person reports note major events near Pluto directions.',
    isOuterPlanet: true,
  },
  Chiron: {
    theme: 'Healing, wounding, vulnerability, redemption, bridging pain and wisdom',
    positive: 'Deep healing; accessing core wounds for transformation; healing others; redemption of past pain.',
    shadow: 'Triggers old wounds; vulnerability and sensitivity; may feel tender.',
    experience: 'Directions where your deepest wounds can surface and be healed.',
    bestFor: 'Deep inner work, therapy, healing professions, spiritual transformation.',
    notes: 'For those ready to "get to the core wounding"—requires emotional readiness.',
  },
  NorthNode: {
    theme: 'Destiny, life path, karmic direction, soul growth, evolutionary purpose',
    positive: 'Alignment with life purpose; fated encounters; growth opportunities; spiritual evolution.',
    shadow: 'Discomfort from growth; stepping outside comfort zone; karmic lessons.',
    experience: 'Directions that feel destined or significant; "meant to be" encounters.',
    bestFor: 'Soul-aligned decisions, meeting key people, pursuing true calling.',
    notes: 'North Node directions often correlate with meaningful life developments.',
  },
  SouthNode: {
    theme: 'Past-life karma, release, innate gifts, spiritual wisdom, letting go',
    positive: 'Access to deep innate talents; spiritual wisdom; ease in familiar territory; releasing what no longer serves.',
    shadow: 'Karmic loops; repeating old patterns; stagnation; difficulty moving forward; comfort-zone traps.',
    experience: 'Directions that feel familiar yet draining, or that surface old wounds and past-life patterns for release.',
    bestFor: 'Releasing old habits, accessing buried talents, spiritual practice, karmic healing, past-life regression work.',
    notes: 'South Node lines activate what you already carry — gifts and burdens alike. Conscious work here can transmute karma into wisdom.',
  },
};

const COMPASS_NAMES: Record<string, string> = {
  N: 'North',
  NE: 'Northeast',
  E: 'East',
  SE: 'Southeast',
  S: 'South',
  SW: 'Southwest',
  W: 'West',
  NW: 'Northwest',
};
const CARDINAL = ['N', 'E', 'S', 'W'];

/** Band of influence of a local-space line; fixed texts, not converted at run time. */
export const LOCAL_SPACE_ORB = { minMiles: 50, maxMiles: 150, minKm: 80, maxKm: 240 } as const;

/** The English name of a compass code ("NE" → "Northeast"); other codes as they stand. */
export const compassName = (direction: string): string => (Object.hasOwn(COMPASS_NAMES, direction) ? COMPASS_NAMES[direction]! : direction);

/** The four cardinal codes mark a direction of maximum power. */
export const isCardinal = (direction: string): boolean => CARDINAL.includes(direction);

export interface LocalSpaceText extends LocalSpaceEntry {
  /** "<planet name> → <compass name>" */
  heading: string;
  compassName: string;
  maximumPower: boolean;
}

/** The local-space texts of a planet facing a direction; undefined for an unknown planet. */
export function localSpaceText(planet: string, direction: string): LocalSpaceText | undefined {
  if (!isPlanet(planet)) return undefined;
  const compass = compassName(direction);
  return { ...LOCAL_SPACE[planet], heading: `${planetDisplayName(planet)} → ${compass}`, compassName: compass, maximumPower: isCardinal(direction) };
}
