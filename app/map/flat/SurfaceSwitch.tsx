// "Globe | Map": which view of the lines the workspace shows, as a two-choice radio group.
import { useId } from 'react';
import { Globe, Map as MapIcon } from 'lucide-react';
import { Icon } from '../../shared/icons';
import './flatMap.css';

export type Surface = 'globe' | 'map';

export function SurfaceSwitch({ value, onChange }: { value: Surface; onChange: (s: Surface) => void }) {
  const name = useId();
  return (
    <div className="surface-switch" role="radiogroup" aria-label="View" onTouchStart={(e) => e.stopPropagation()}>
      {(
        [
          ['globe', 'Globe', Globe],
          ['map', 'Map', MapIcon],
        ] as const
      ).map(([v, label, icon]) => (
        <label key={v} data-surface={v}>
          <input type="radio" name={name} value={v} checked={value === v} onChange={() => onChange(v)} />
          <Icon icon={icon} /> {label}
        </label>
      ))}
    </div>
  );
}
