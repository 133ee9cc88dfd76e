// Texts per planet and angle: the line meaning (the card's and report's lead paragraph) and
// the short text the place analysis gives each line that touches a place.
import type { LineTypeName, PlanetName } from '../../shared/bodies';
import { isPlanet } from '../../shared/bodies';
import { isLineType } from './angles';

type PerAngle = Record<LineTypeName, string>;

const LINE_MEANINGS: Record<PlanetName, PerAngle> = {
  Sun: {
    MC: 'Career recognition and public visibility flourish. Leadership opportunities abound. Your authentic self shines in professional spheres.',
    IC: 'Deep sense of belonging and family connection. A place to establish strong roots and feel truly at home.',
    ASC: 'Enhanced vitality and self-expression. Your authentic identity radiates powerfully. Great for self-reinvention.',
    DSC: 'Attracts significant partnerships and recognition through others. People see and appreciate your inner light.',
  },
  Moon: {
    MC: 'Emotional fulfillment through career. Public nurturing roles favored. Recognition for caring and intuitive work.',
    IC: 'Profound emotional security and comfort. Ideal for home, family, and putting down roots.',
    ASC: 'Heightened intuition and emotional sensitivity. Deep connection to your inner self and needs.',
    DSC: 'Attracts nurturing relationships. Emotional bonds form easily. Great for finding emotional support.',
  },
  Mercury: {
    MC: 'Success in communication, writing, teaching, and commerce. Intellectual recognition in career.',
    IC: 'Mental stimulation at home. Great for home-based learning, writing, or commerce.',
    ASC: 'Quick thinking and articulate expression. Excellent for networking and making connections.',
    DSC: 'Attracts intellectual partners. Stimulating conversations and mental exchanges flourish.',
  },
  Venus: {
    MC: 'Artistic success and social popularity. Beauty, harmony, and pleasure in career pursuits.',
    IC: 'Aesthetic home environment. Love, beauty, and comfort in domestic life.',
    ASC: 'Enhanced charm and attractiveness. Social grace comes naturally. Magnetic presence.',
    DSC: 'Magnetic attraction for romantic relationships. Love, beauty, and harmony in partnerships.',
  },
  Mars: {
    MC: 'Drive for career achievement. Competitive success, leadership, and entrepreneurial energy.',
    IC: 'Active home life. Energy for domestic projects, renovations, and family protection.',
    ASC: 'Increased courage and initiative. Physical vitality enhanced. Great for taking action.',
    DSC: 'Attracts passionate, dynamic relationships. Partnerships with energy and drive.',
  },
  Jupiter: {
    MC: 'Expansion and luck in career. Recognition, international opportunities, and abundance.',
    IC: 'Abundance in home life. Generous family connections, growth, and prosperity at home.',
    ASC: 'Optimism and personal growth. Opportunities seem to find you. Expanded worldview.',
    DSC: 'Attracts beneficial partnerships. Luck through relationships and collaborations.',
  },
  Saturn: {
    MC: 'Serious career achievements through discipline and hard work. Authority and lasting success.',
    IC: 'Building solid foundations. Responsibility toward family and creating lasting structure.',
    ASC: 'Discipline and maturity enhanced. Taking yourself and your goals seriously.',
    DSC: 'Committed, long-lasting relationships. Learning important lessons through partnerships.',
  },
  Uranus: {
    MC: 'Unconventional career path. Innovation, technology, and sudden changes in professional status.',
    IC: 'Unusual home life. Freedom, independence, and progressive ideas in domestic matters.',
    ASC: 'Unique self-expression. Embracing your individuality and originality fully.',
    DSC: 'Attracts unusual, exciting relationships. Freedom and unpredictability in partnerships.',
  },
  Neptune: {
    MC: 'Creative and spiritual career pursuits. Artistic recognition, healing professions favored.',
    IC: 'Spiritual home environment. Idealistic family connections and artistic domestic life.',
    ASC: 'Enhanced intuition and creativity. Spiritual sensitivity and compassion heightened.',
    DSC: 'Soulmate connections possible. Idealistic, spiritual, and creative relationships.',
  },
  Pluto: {
    MC: 'Transformative career experiences. Power, influence, and profound impact in public life.',
    IC: 'Deep psychological roots. Transformation through family and ancestral healing.',
    ASC: 'Personal transformation and empowerment. Intense self-discovery and rebirth.',
    DSC: 'Intense, transformative relationships. Deep psychological bonds and mutual evolution.',
  },
  Chiron: {
    MC: 'Healing through career. Teaching, mentoring, and guiding others from your experience.',
    IC: 'Healing family wounds. Finding wholeness through understanding your roots.',
    ASC: 'Embracing your wounds as gifts. Becoming a wise guide for others.',
    DSC: 'Healing through relationships. Attracting those who benefit from your wisdom.',
  },
  NorthNode: {
    MC: 'Career aligned with life purpose. Destiny calling in the public sphere.',
    IC: 'Soul growth through family and home. Karmic connections to your roots.',
    ASC: 'Stepping into your destined self. Life path activation and soul purpose.',
    DSC: 'Karmic relationships. Meeting destined partners for soul growth.',
  },
  SouthNode: {
    MC: 'Decreases career focus, highlighting karmic lessons over achievement.',
    IC: 'Revisits roots and emotional patterns, urging release of old "home" definitions.',
    ASC: 'Shed outdated identities and rigid independence for evolution.',
    DSC: 'Draws familiar relationships that keep you stuck; time to break cycles.',
  },
};

/** The line meaning of a planet on an angle; a general sentence for a pair without an entry. */
export function lineMeaning(planet: string, angle: string): string {
  if (isPlanet(planet) && isLineType(angle)) return LINE_MEANINGS[planet][angle];
  return `${planet} energy meets ${angle} themes at these locations.`;
}

/** Whether the catalogue holds a meaning for the pair (the report leaves others to the general sentence). */
export const hasLineMeaning = (planet: string, angle: string): boolean => isPlanet(planet) && isLineType(angle);

/**
 * The place analysis's short text per planet and angle. Sun MC and Venus DSC are the studio's
 * reference texts; the others are written in the same voice, and the South Node's four stand
 * as the North Node's counterpart (release, the familiar past, what comes easily).
 */
const PLACE_LINE_TEXTS: Record<PlanetName, PerAngle> = {
  Sun: {
    MC: 'Strong career recognition and public visibility. Leadership opportunities flourish here.',
    IC: 'Deep sense of home and belonging. A place to build lasting family roots.',
    ASC: 'Vitality and confidence shine. Your presence is noticed and remembered.',
    DSC: 'Recognition through partnerships. Significant people bring out your best.',
  },
  Moon: {
    MC: 'Public appeal and emotional connection. Caring and intuitive work is recognized.',
    IC: 'Emotional security and comfort. A natural place to nest and feel at home.',
    ASC: 'Heightened intuition and sensitivity. Feelings come easily to the surface.',
    DSC: 'Nurturing relationships form easily. Emotional support comes through others.',
  },
  Mercury: {
    MC: 'Career success through communication and ideas. Writing, teaching and trade thrive.',
    IC: 'A lively, stimulating home life. Good for study and home-based work.',
    ASC: 'Quick thinking and easy expression. Networking and learning come naturally.',
    DSC: 'Stimulating conversations and intellectual partners. Agreements and connections flourish.',
  },
  Venus: {
    MC: 'Social popularity and artistic success. Charm and beauty help your career.',
    IC: 'A harmonious, beautiful home. Comfort and affection in family life.',
    ASC: 'Charm and attractiveness enhanced. Social grace comes naturally.',
    DSC: 'Magnetic attraction for romantic relationships. Love and harmony flourish.',
  },
  Mars: {
    MC: 'Ambition and drive for achievement. Competitive energy fuels your career.',
    IC: 'An active, energetic home life. Good for building, renovating and protecting family.',
    ASC: 'Courage and physical vitality boosted. A place to take bold action.',
    DSC: 'Passionate, dynamic relationships. Partnerships bring energy and sometimes conflict.',
  },
  Jupiter: {
    MC: 'Career expansion and good fortune. Recognition and opportunities grow here.',
    IC: 'Abundance and generosity at home. Family life prospers and grows.',
    ASC: 'Optimism and personal growth. Opportunities seem to find you.',
    DSC: 'Beneficial partnerships and lucky connections. Others bring growth and support.',
  },
  Saturn: {
    MC: 'Lasting achievement through discipline. Authority is earned with hard work.',
    IC: 'Solid foundations and family responsibility. Building structures that last.',
    ASC: 'Maturity and self-discipline strengthened. Goals are taken seriously here.',
    DSC: 'Committed, long-term relationships. Partnerships teach important lessons.',
  },
  Uranus: {
    MC: 'Unconventional career paths and sudden changes. Innovation brings recognition.',
    IC: 'An unusual home life with freedom and independence. Expect change at your roots.',
    ASC: 'Individuality and originality awakened. Freedom to reinvent yourself.',
    DSC: 'Exciting, unpredictable relationships. Partners who value freedom and change.',
  },
  Neptune: {
    MC: 'Creative and spiritual callings. Art and healing work are favored.',
    IC: 'A spiritual, dreamy home environment. Idealism colors family life.',
    ASC: 'Intuition and imagination heightened. Sensitivity to subtle energies.',
    DSC: 'Soulful, idealistic relationships. Compassion and creativity in partnership.',
  },
  Pluto: {
    MC: 'Transformative influence in public life. Power and deep impact in your career.',
    IC: 'Deep roots and family transformation. Ancestral patterns surface for healing.',
    ASC: 'Personal transformation and empowerment. Intense self-discovery and rebirth.',
    DSC: 'Intense, transforming relationships. Deep bonds that change both partners.',
  },
  Chiron: {
    MC: 'Healing through your public role. Teaching and mentoring bring recognition.',
    IC: 'Healing family wounds. Wholeness through understanding your roots.',
    ASC: 'Wounds become gifts. You grow into a wise guide for others.',
    DSC: 'Healing through relationships. Others benefit from your hard-won wisdom.',
  },
  NorthNode: {
    MC: 'Career aligned with life purpose. Destiny calls in the public sphere.',
    IC: 'Soul growth through home and family. Karmic ties to your roots.',
    ASC: 'Stepping into your destined self. Your life path comes alive here.',
    DSC: 'Fated relationships and meaningful encounters. Partners who help you grow.',
  },
  SouthNode: {
    MC: 'Familiar skills come easily in public life. Release old ambitions that no longer fit.',
    IC: 'The familiar past surrounds you at home. A place to release inherited patterns.',
    ASC: 'Innate gifts come easily to the surface. Let go of outdated ways of being yourself.',
    DSC: 'Familiar relationships from the past return. Release patterns that keep you stuck.',
  },
};

/** The place analysis's text of a planet on an angle; a general sentence for a pair without one. */
export function placeLineText(planet: string, angle: string): string {
  if (isPlanet(planet) && isLineType(angle)) return PLACE_LINE_TEXTS[planet][angle];
  return `${planet} ${angle} influence active at this location.`;
}
