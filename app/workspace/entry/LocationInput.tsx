// A place field: the local place search with its suggestion list, and a map picker.
import { useState } from 'react';
import type { PlaceSuggestion } from '../places/cities';
import { usePlaceSearch } from '../places/usePlaceSearch';
import { MapPicker, type MapPoint } from './MapPicker';

export interface PlaceChoice {
  place: string;
  lat: number | null;
  lng: number | null;
}

export function LocationInput({
  value,
  point,
  onText,
  onChoose,
  placeholder = 'Enter a location',
  types,
  withMap = true,
  autoFocus = false,
  label = 'Birth Location',
  clearOnChoose = false,
}: {
  value: string;
  point: MapPoint | null;
  onText: (text: string) => void;
  onChoose: (choice: { place: string; lat: number; lng: number }) => void;
  placeholder?: string;
  types?: string[];
  withMap?: boolean;
  autoFocus?: boolean;
  /** the field's accessible name */
  label?: string;
  /** empty the field after a choice (a search box rather than a form field) */
  clearOnChoose?: boolean;
}) {
  const search = usePlaceSearch(types ? { types } : {});
  const [mapOpen, setMapOpen] = useState(false);
  const [text, setText] = useState(value);

  if (mapOpen) {
    return (
      <MapPicker
        start={point}
        onCancel={() => setMapOpen(false)}
        onConfirm={(p) => {
          const place = `${p.lat.toFixed(4)}, ${p.lng.toFixed(4)}`;
          setText(place);
          search.setValue(place, false);
          onChoose({ place, lat: p.lat, lng: p.lng });
          setMapOpen(false);
        }}
      />
    );
  }

  function choose(s: PlaceSuggestion) {
    const shown = clearOnChoose ? '' : s.description;
    setText(shown);
    search.setValue(shown, false);
    search.clearSuggestions();
    onChoose({ place: s.description, lat: s.latitude, lng: s.longitude });
  }

  const { status, data, loading } = search.suggestions;
  return (
    <div className="location-input">
      <div className="row">
        <input
          type="text"
          value={text}
          placeholder={placeholder}
          disabled={!search.ready}
          autoFocus={autoFocus}
          aria-label={label}
          onChange={(e) => {
            setText(e.target.value);
            search.setValue(e.target.value);
            onText(e.target.value);
          }}
        />
        {withMap && (
          <button type="button" className="ghost-button" onClick={() => setMapOpen(true)}>
            Select on map
          </button>
        )}
      </div>
      {loading && <div className="spinner" aria-label="Searching" />}
      {status === 'OK' && (
        <ul className="suggestions" role="listbox">
          {data.map((s) => (
            <li key={s.place_id} role="option" aria-selected={false} onMouseDown={(e) => e.preventDefault()} onClick={() => choose(s)}>
              <strong>{s.structured_formatting.main_text}</strong> <small>{s.structured_formatting.secondary_text}</small>
            </li>
          ))}
        </ul>
      )}
      {status === 'ZERO_RESULTS' && <p className="hint">No results found. Try selecting on map.</p>}
    </div>
  );
}
