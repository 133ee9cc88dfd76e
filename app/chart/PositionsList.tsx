// The planets' positions as a grid: glyph, sign, degree, house and a retrograde mark.
import { GLYPH_FONT, bodyInkColor } from '../shared/bodies';
import { useTheme } from '../shared/theme';
import { positionEntries } from './chartData';
import type { WheelPlanet } from './wheel';

export function PositionsList({ planets, compact = false, showHouses = true, showEnglishNames = false, onPlanetClick }: { planets: readonly WheelPlanet[]; compact?: boolean; showHouses?: boolean; showEnglishNames?: boolean; onPlanetClick?: (planet: string) => void }) {
  const { theme } = useTheme();
  if (planets.length === 0) return null;
  const entries = positionEntries(planets, { englishNames: showEnglishNames, showHouses });
  return (
    <ul className={`chart-positions${compact ? ' compact' : ''}`} aria-label="Planet positions" data-view="chart-positions">
      {entries.map((e) => (
        <li key={e.planet} title={e.title} data-planet={e.planet} onClick={() => onPlanetClick?.(e.planet)}>
          <span className="glyph" style={{ color: bodyInkColor(e.planet, theme), fontFamily: GLYPH_FONT }} aria-hidden>
            {e.glyph + '\uFE0E'}
          </span>
          <span className="sign">{e.sign}</span>
          <span className="degree">{e.degree}</span>
          {e.house !== undefined && <span className="house">H{e.house}</span>}
          {e.retrograde && <span className="retro">R</span>}
        </li>
      ))}
    </ul>
  );
}
