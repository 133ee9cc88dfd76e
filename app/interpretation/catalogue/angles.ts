// The angle catalogue: name, description and the legend's short theme of each line type.
import { LINE_TYPES, type LineTypeName } from '../../shared/bodies';

export interface AngleInfo {
  key: LineTypeName;
  name: string;
  description: string;
  shortTheme: string;
}

const ANGLES: Record<LineTypeName, Omit<AngleInfo, 'key'>> = {
  MC: {
    name: 'Midheaven (MC)',
    description:
      'Career power and public visibility. The MC represents your highest achievements, professional reputation, and how the world sees you. Strong for career advancement, recognition, and authority positions.',
    shortTheme: 'Career, recognition, authority',
  },
  IC: {
    name: 'Imum Coeli (IC)',
    description:
      'Home, roots, and private foundation. The IC represents your deepest sense of belonging, family connections, and emotional security. Ideal for settling down, building foundations, and family life.',
    shortTheme: 'Home, family, foundations',
  },
  ASC: {
    name: 'Ascendant (ASC)',
    description:
      'Personal vitality and self-expression. The ASC affects your physical presence, health, and how you naturally present yourself. Strong for personal magnetism, health improvements, and new beginnings.',
    shortTheme: 'Vitality, health, presence',
  },
  DSC: {
    name: 'Descendant (DSC)',
    description:
      'Relationships and significant others. The DSC governs partnerships, marriage, and the people you attract. This is the primary love line for meeting partners and forming meaningful bonds.',
    shortTheme: 'Love, partnerships, others',
  },
};

export const isLineType = (angle: string): angle is LineTypeName => (LINE_TYPES as readonly string[]).includes(angle);

export function angleInfo(angle: string): AngleInfo | undefined {
  return isLineType(angle) ? { key: angle, ...ANGLES[angle] } : undefined;
}
