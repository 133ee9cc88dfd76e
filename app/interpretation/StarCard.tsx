// The star card: a clicked fixed star's line (a named dialog; Escape or the close button closes it).
import { useMemo } from 'react';
import { X } from 'lucide-react';
import type { StarEntry, StarPosition } from '../engine/records';
import { useEscape } from '../shared/escape';
import { Icon } from '../shared/icons';
import { STAR_LINE_COLOR } from '../shared/bodies';
import { starCard } from './starCard';

export interface StarCardProps {
  name: string;
  lineType?: string | undefined;
  star: StarPosition | StarEntry | null | undefined;
  layout?: 'compact' | 'sheet';
  onClose: () => void;
}

export function StarCard({ name, lineType, star, layout = 'compact', onClose }: StarCardProps) {
  useEscape(onClose);
  const card = useMemo(() => starCard(name, lineType, star), [name, lineType, star]);
  return (
    <section className={`panel line-card line-card-${layout}`} role="dialog" aria-label={card.title} data-view="star-card" data-star={card.name}>
      <header className="row">
        <span className="discs">
          <span className="glyph-disc" aria-hidden style={{ background: STAR_LINE_COLOR, color: '#0f172a' }}>
            ★
          </span>
        </span>
        <div className="titles">
          <h2>{card.title}</h2>
          <p className="hint">{[card.constellation, card.designation].filter(Boolean).join(' · ') || 'Fixed star'}</p>
        </div>
        <button type="button" className="ghost-button" aria-label="Close star card" onClick={onClose}>
          <Icon icon={X} />
        </button>
      </header>
      {card.magnitude && <p className="hint" data-view="star-magnitude">{card.magnitude}</p>}
      <section className="card-block" aria-label="Nature">
        <h3>Nature</h3>
        <p>{card.nature}</p>
      </section>
      {card.angle && (
        <section className="card-block" aria-label={card.angle.name}>
          <h3>{card.angle.name}</h3>
          <p>{card.angle.text}</p>
        </section>
      )}
    </section>
  );
}
