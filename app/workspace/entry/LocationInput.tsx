// A place field: the local place search with its suggestion list (a combobox: the arrows move
// the highlight, Enter chooses it, Escape closes the list), and a map picker.
import { useId, useState, type KeyboardEvent } from 'react';
import type { PlaceSuggestion } from '../../places/cities';
import { usePlaceSearch } from '../../places/usePlaceSearch';
import { MapPicker, type MapPoint } from './MapPicker';

export interface PlaceChoice {
  place: string;
  lat: number | null;
  lng: number | null;
}

// "Springfield, Illinois, United States": the name, then its region and country, read as one.
const optionLabel = (s: PlaceSuggestion) => [s.structured_formatting.main_text, s.structured_formatting.secondary_text].filter(Boolean).join(', ');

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
  // The highlighted suggestion (-1: none) and whether Escape has closed the current list.
  const [active, setActive] = useState(-1);
  const [dismissed, setDismissed] = useState(false);
  const listId = useId();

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
    setActive(-1);
    onChoose({ place: s.description, lat: s.latitude, lng: s.longitude });
  }

  const { status, data, loading } = search.suggestions;
  const open = status === 'OK' && data.length > 0 && !dismissed;
  const highlighted = open && active >= 0 && active < data.length ? active : -1;
  const optionId = (i: number) => `${listId}-option-${i}`;

  function onKeyDown(e: KeyboardEvent<HTMLInputElement>) {
    const n = data.length;
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      if (status !== 'OK' || n === 0) return;
      e.preventDefault();
      const down = e.key === 'ArrowDown';
      if (!open) {
        setDismissed(false);
        setActive(down ? 0 : n - 1);
      } else setActive(down ? (highlighted + 1) % n : highlighted <= 0 ? n - 1 : highlighted - 1);
    } else if (e.key === 'Enter' && open) {
      // An open list takes Enter: it never submits the surrounding form.
      e.preventDefault();
      if (highlighted >= 0) choose(data[highlighted]!);
    } else if (e.key === 'Escape' && open) {
      // Closes the list only; the next Escape reaches the dialog.
      e.preventDefault();
      setDismissed(true);
      setActive(-1);
    }
  }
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
          role="combobox"
          aria-autocomplete="list"
          aria-expanded={open}
          aria-controls={listId}
          aria-activedescendant={highlighted >= 0 ? optionId(highlighted) : undefined}
          onKeyDown={onKeyDown}
          onChange={(e) => {
            setText(e.target.value);
            setActive(-1);
            setDismissed(false);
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
      <ul className="suggestions" role="listbox" id={listId} aria-label="Suggestions" hidden={!open}>
        {open &&
          data.map((s, i) => (
            <li
              key={s.place_id}
              id={optionId(i)}
              role="option"
              aria-label={optionLabel(s)}
              aria-selected={i === highlighted}
              className={i === highlighted ? 'active' : undefined}
              onMouseDown={(e) => e.preventDefault()}
              onMouseEnter={() => setActive(i)}
              onClick={() => choose(s)}
            >
              <strong>{s.structured_formatting.main_text}</strong> <small>{s.structured_formatting.secondary_text}</small>
            </li>
          ))}
      </ul>
      {status === 'ZERO_RESULTS' && <p className="hint">No results found. Try selecting on map.</p>}
    </div>
  );
}
