// The city search over the globe: choosing a city either opens the quick entry on it (no birth
// data yet) or selects it on the globe.
import { LocationInput } from '../entry/LocationInput';

export function GlobeSearch({ onChoose }: { onChoose: (lat: number, lng: number, name: string) => void }) {
  return (
    <div className="globe-search" role="search" aria-label="Search cities on the globe">
      <LocationInput
        value=""
        point={null}
        onText={() => {}}
        onChoose={(c) => onChoose(c.lat, c.lng, c.place)}
        placeholder="Search city"
        label="Search city"
        types={['(cities)']}
        withMap={false}
        clearOnChoose
      />
    </div>
  );
}
