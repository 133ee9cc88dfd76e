// The quick entry: location, date, time, confirm. Opened on a pin, on a city, or on a place
// chosen elsewhere (then without the location step).
import { useEffect, useMemo, useRef, useState } from 'react';
import { useEscape } from '../../shared/escape';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { chosenAvatarSeed } from '../store/avatar';
import { newId } from '../store/ids';
import type { QuickBirthEntry } from '../store/types';
import { AvatarPicker } from './AvatarPicker';
import { LocationInput } from './LocationInput';
import { quickSeedParts } from './birthForm';
import { DateFields, TimeFields } from './DateTimeFields';

export type QuickStep = 'location' | 'date' | 'time' | 'confirm';
const STEPS: QuickStep[] = ['location', 'date', 'time', 'confirm'];

export interface QuickCity {
  lat: number;
  lng: number;
  name: string;
}

/** The point and name the entry uses: a picked city wins over the pin. */
export function quickPoint(pin: { lat: number; lng: number } | null, city: QuickCity | null) {
  if (city) return { lat: city.lat, lng: city.lng, cityName: city.name };
  if (pin) return { lat: pin.lat, lng: pin.lng, cityName: undefined };
  return null;
}

export function QuickEntryDialog({
  pin,
  city: startCity,
  withLocation = true,
  onConfirm,
  onClose,
}: {
  pin: { lat: number; lng: number } | null;
  city?: QuickCity | null | undefined;
  withLocation?: boolean;
  onConfirm: (entry: QuickBirthEntry) => void;
  onClose: () => void;
}) {
  const steps = withLocation ? STEPS : STEPS.slice(1);
  const [step, setStep] = useState<QuickStep>(startCity || !withLocation ? 'date' : 'location');
  const [mode, setMode] = useState<'pin' | 'search'>(startCity || !pin ? 'search' : 'pin');
  const [city, setCity] = useState<QuickCity | null>(startCity ?? null);
  const [date, setDate] = useState('');
  const [time, setTime] = useState('');
  const [avatar, setAvatar] = useState<{ seed: string | null; url: string | null }>({ seed: null, url: null });
  const chartId = useMemo(() => newId(), []);
  const searchBox = useRef<HTMLDivElement>(null);
  useEscape(onClose);
  const dialogRef = useDialogFocus<HTMLDivElement>();
  const point = quickPoint(mode === 'pin' ? pin : null, mode === 'search' ? city : null);

  useEffect(() => {
    if (mode !== 'search') return;
    const t = setTimeout(() => searchBox.current?.querySelector('input')?.focus(), 100);
    return () => clearTimeout(t);
  }, [mode]);

  const has: Record<QuickStep, boolean> = { location: !!point, date: !!date, time: !!time, confirm: true };
  const index = steps.indexOf(step);
  const next = () => has[step] && index < steps.length - 1 && setStep(steps[index + 1]!);

  async function confirm() {
    if (!point || !date || !time) return;
    const avatarSeed = await chosenAvatarSeed(avatar, quickSeedParts(point, date, time));
    onConfirm({ lat: point.lat, lng: point.lng, date, time, cityName: point.cityName, chartId, avatarSeed, avatarUrl: avatar.url });
  }

  return (
    <div className="modal-backdrop" role="presentation">
      <div ref={dialogRef} className="modal" role="dialog" aria-modal="true" aria-labelledby="quick-title" data-view="quick-entry" data-step={step}>
        <h2 id="quick-title">{withLocation ? 'Set Birth Data' : 'Birth Date and Time'}</h2>
        {point && <p className="hint">Birth Location Set {point.lat.toFixed(4)}, {point.lng.toFixed(4)}</p>}
        {step === 'location' && (
          <div className="stack">
            <h3>Birth Location</h3>
            <p className="hint">Use selected pin or search for a city</p>
            <div className="row">
              <button type="button" className={mode === 'pin' ? 'solid-button' : 'ghost-button'} disabled={!pin} onClick={() => setMode('pin')}>
                Use Pin
              </button>
              <button type="button" className={mode === 'search' ? 'solid-button' : 'ghost-button'} onClick={() => setMode('search')}>
                Search City
              </button>
            </div>
            {mode === 'pin' && pin && (
              <p>
                Selected Location: {pin.lat.toFixed(4)}, {pin.lng.toFixed(4)}
              </p>
            )}
            {mode === 'search' && (
              <div ref={searchBox}>
                <LocationInput
                  value={city?.name ?? ''}
                  point={city}
                  placeholder="Search for a city..."
                  types={['(cities)']}
                  withMap={false}
                  onText={() => setCity(null)}
                  onChoose={({ place, lat, lng }) => setCity({ lat, lng, name: place })}
                />
                {city && <p>Selected City: {city.name}</p>}
              </div>
            )}
          </div>
        )}
        {step === 'date' && (
          <div className="stack">
            <h3>When were you born?</h3>
            <DateFields label="Birth Date" value={date} autoFocus onChange={(value) => setDate(value ?? '')} />
          </div>
        )}
        {step === 'time' && (
          <div className="stack">
            <h3>What time?</h3>
            <p className="hint">Exact time is crucial for accuracy</p>
            <TimeFields label="Birth Time" value={time} onChange={(value) => setTime(value ?? '')} />
            <button type="button" className="link-button" onClick={() => setTime('12:00')}>
              Don't know exact time? Use 12:00 PM (noon)
            </button>
          </div>
        )}
        {step === 'confirm' && (
          <div className="stack">
            <h3>Ready to explore!</h3>
            <p className="hint">Pick an avatar and review your birth data</p>
            <AvatarPicker seed={avatar.seed} url={avatar.url} seedParts={quickSeedParts(point, date, time)} birthDate={date} onChange={(seed, url) => setAvatar({ seed, url })} />
            <dl className="summary">
              <dt>Location</dt>
              <dd>{point?.cityName || (point ? `${point.lat.toFixed(4)}, ${point.lng.toFixed(4)}` : '')}</dd>
              <dt>Birth Date</dt>
              <dd>{date}</dd>
              <dt>Birth Time</dt>
              <dd>{time}</dd>
            </dl>
          </div>
        )}
        <div className="row end">
          <button type="button" className="ghost-button" onClick={() => (index > 0 ? setStep(steps[index - 1]!) : onClose())}>
            {index > 0 ? 'Back' : 'Cancel'}
          </button>
          {step === 'confirm' ? (
            <button type="button" className="solid-button" onClick={() => void confirm()}>
              Generate Map
            </button>
          ) : (
            <button type="button" className="solid-button" disabled={!has[step]} onClick={next}>
              Continue
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
