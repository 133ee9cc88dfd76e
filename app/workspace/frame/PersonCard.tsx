// The person's card, opened by a click on their marker: the birth as entered, and "Edit Birth Data".
import { useEscape } from '../../shared/escape';
import type { Person } from '../store/types';
import { birthLocation } from '../store/types';

export function PersonCard({ person, onEdit, onClose }: { person: Person; onEdit: () => void; onClose: () => void }) {
  useEscape(onClose);
  const loc = birthLocation(person);
  return (
    <section className="panel person-card" role="dialog" aria-label={person.name} data-view="person-card">
      <div className="row">
        <h2>{person.name}</h2>
        <button type="button" className="ghost-button" onClick={onClose}>
          Close
        </button>
      </div>
      <dl className="summary">
        <dt>Birth Date</dt>
        <dd>{person.birthDate || '—'}</dd>
        <dt>Birth Time</dt>
        <dd>
          {person.birthTime || '—'}
          {person.timeUncertaintyMinutes ? ` (± ${person.timeUncertaintyMinutes} min)` : ''}
        </dd>
        <dt>Birth Place</dt>
        <dd>{loc ? `${loc.place}${loc.tzId ? ` · ${loc.tzId}` : ''}` : '—'}</dd>
      </dl>
      <button type="button" className="solid-button" onClick={onEdit}>
        Edit Birth Data
      </button>
    </section>
  );
}
