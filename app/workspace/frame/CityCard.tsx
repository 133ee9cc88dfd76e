// The selected place on the globe and what can be done there: relocate the chart, make it the
// local space origin, keep it as a favourite, look for flights; without birth data, enter the
// birth date and time for this place.
import { useEscape } from '../../shared/escape';
import { Icon } from '../../shared/icons';
import { Star } from 'lucide-react';

export interface SelectedPlace {
  lat: number;
  lng: number;
  name: string;
}

export interface CityCardProps {
  place: SelectedPlace;
  favorite: boolean;
  hasBirthData: boolean;
  onRelocate: () => void;
  onLocalOrigin: () => void;
  onFavorite: () => void;
  onFlights: () => void;
  /** the place's timeline of moving lines (with birth data) */
  onTimeline?: () => void;
  onEnterBirthData: () => void;
  onClose: () => void;
}

export function CityCard({ place, favorite, hasBirthData, onRelocate, onLocalOrigin, onFavorite, onFlights, onTimeline, onEnterBirthData, onClose }: CityCardProps) {
  useEscape(onClose);
  return (
    <section className="panel city-card" role="dialog" aria-label={place.name}>
      <div className="row">
        <h2>{place.name}</h2>
        <button type="button" className="ghost-button" aria-pressed={favorite} aria-label={favorite ? 'Remove from Favorites' : 'Add to Favorites'} onClick={onFavorite}>
          <Icon icon={Star} filled={favorite} />
        </button>
        <button type="button" className="ghost-button" onClick={onClose}>Close</button>
      </div>
      <p className="hint">
        {place.lat.toFixed(4)}, {place.lng.toFixed(4)}
      </p>
      {hasBirthData ? (
        <div className="stack">
          <button type="button" className="ghost-button" onClick={onRelocate}>Relocate Here</button>
          <button type="button" className="ghost-button" onClick={onLocalOrigin}>Set as Local Origin</button>
          {onTimeline && <button type="button" className="ghost-button" onClick={onTimeline}>Timeline</button>}
        </div>
      ) : (
        <button type="button" className="ghost-button" onClick={onEnterBirthData}>Enter Birth Data Here</button>
      )}
      <button type="button" className="ghost-button" onClick={onFlights}>Flights</button>
    </section>
  );
}
