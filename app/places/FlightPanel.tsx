// Flights to a chosen place: the departure airport (the one nearest home, or searched by code,
// city or name), the arrival airport nearest the place, and a date (tomorrow unless changed).
// The booking page itself is online, so the search ends in a notice.
import { useEffect, useId, useMemo, useState } from 'react';
import { useEscape } from '../shared/escape';
import { useAsyncResult } from '../shared/useAsyncResult';
import { findNearestAirport, loadAirports, searchAirports, type Airport } from './airports';
import { airportLabel, FLIGHT_SEARCH_OFFLINE, tomorrow } from './flights';

export interface FlightPanelProps {
  destination: { lat: number; lng: number; name: string };
  home: { lat: number; lng: number } | null;
  onClose: () => void;
  notify: (text: string) => void;
}

export function FlightPanel({ destination, home, onClose, notify }: FlightPanelProps) {
  const list = useAsyncResult(() => loadAirports(), []);
  const airports = list.value ?? null;
  const failed = list.error !== undefined;
  const [from, setFrom] = useState<Airport | null>(null);
  const [query, setQuery] = useState('');
  const [date, setDate] = useState(tomorrow);
  const listId = useId();
  useEscape(onClose);

  // The departure starts at the airport nearest home, and again when home moves; keyed by the
  // coordinates, not the object, so that a re-render above never undoes the traveller's choice.
  const homeLat = home?.lat;
  const homeLng = home?.lng;
  useEffect(() => {
    if (airports && homeLat !== undefined && homeLng !== undefined) setFrom(findNearestAirport(homeLat, homeLng, airports));
  }, [airports, homeLat, homeLng]);

  const to = useMemo(() => (airports ? findNearestAirport(destination.lat, destination.lng, airports) : null), [airports, destination]);
  const matches = useMemo(() => (airports && query.trim() ? searchAirports(query, 30, airports) : []), [airports, query]);

  return (
    <section className="panel flight-panel" role="dialog" aria-label="Flights">
      <div className="row">
        <h2>Flights to {destination.name}</h2>
        <button type="button" className="ghost-button" onClick={onClose}>Close</button>
      </div>
      {failed && <p className="error">The airport list could not be loaded.</p>}
      {!failed && !airports && <p className="hint">Loading airports…</p>}
      {airports && (
        <>
          <label className="field">
            <span>From</span>
            <input
              type="search"
              value={query}
              placeholder={from ? airportLabel(from) : 'Airport code, city or name'}
              aria-label="Departure airport"
              aria-controls={listId}
              onChange={(e) => setQuery(e.target.value)}
            />
          </label>
          {matches.length > 0 && (
            <ul className="suggestions" id={listId} role="listbox" aria-label="Departure airports">
              {matches.map((a) => (
                <li
                  key={a.iataCode}
                  role="option"
                  aria-selected={a.iataCode === from?.iataCode}
                  onClick={() => {
                    setFrom(a);
                    setQuery('');
                  }}
                >
                  <strong>{a.iataCode}</strong> {a.name}, <small>{a.city}, {a.country}</small>
                </li>
              ))}
            </ul>
          )}
          <p data-view="flight-route">
            {from ? airportLabel(from) : 'Choose a departure airport'} → {to ? airportLabel(to) : destination.name}
          </p>
          <label className="field">
            <span>Date</span>
            <input type="date" value={date} onChange={(e) => setDate(e.target.value || tomorrow())} />
          </label>
          <button type="button" className="solid-button" disabled={!from} onClick={() => notify(FLIGHT_SEARCH_OFFLINE)}>
            Search Flights
          </button>
        </>
      )}
    </section>
  );
}
