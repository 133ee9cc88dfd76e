// The partner dialog: pick one of the saved charts, or enter the partner's name, birth date,
// time and city step by step and confirm.
import { useState } from 'react';
import { useEscape } from '../../shared/escape';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { DateFields, TimeFields } from '../entry/DateTimeFields';
import { LocationInput } from '../entry/LocationInput';
import type { BirthChart } from '../store/types';
import { partnerFromChart, placeText, type PartnerChart } from './partnerStore';

export type PartnerStep = 'select' | 'name' | 'date' | 'time' | 'location' | 'confirm';
const ENTRY_STEPS: PartnerStep[] = ['name', 'date', 'time', 'location', 'confirm'];

interface City {
  name: string;
  lat: number;
  lng: number;
}

export interface PartnerDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onConfirm: (partner: PartnerChart) => void;
  savedCharts: BirthChart[];
  existingPartner: PartnerChart | null;
  isMobile?: boolean;
}

export function PartnerDialog(props: PartnerDialogProps) {
  return props.open ? <PartnerWizard {...props} /> : null;
}

function PartnerWizard({ onOpenChange, onConfirm, savedCharts, existingPartner, isMobile = false }: PartnerDialogProps) {
  const pickable = savedCharts.filter((c) => partnerFromChart(c));
  const steps: PartnerStep[] = pickable.length > 0 ? ['select', ...ENTRY_STEPS] : ENTRY_STEPS;
  const [step, setStep] = useState<PartnerStep>(existingPartner || pickable.length === 0 ? 'name' : 'select');
  const [name, setName] = useState(existingPartner?.name ?? '');
  const [date, setDate] = useState(existingPartner?.birthDate ?? '');
  const [time, setTime] = useState(existingPartner?.birthTime ?? '');
  const [city, setCity] = useState<City | null>(
    existingPartner ? { name: placeText(existingPartner.cityName, existingPartner.latitude, existingPartner.longitude), lat: existingPartner.latitude, lng: existingPartner.longitude } : null,
  );
  const close = () => onOpenChange(false);
  useEscape(close);
  const dialogRef = useDialogFocus<HTMLDivElement>();

  const has: Record<PartnerStep, boolean> = { select: true, name: name.trim() !== '', date: !!date, time: !!time, location: !!city, confirm: true };
  const index = steps.indexOf(step);
  const next = () => has[step] && index < steps.length - 1 && setStep(steps[index + 1]!);
  const back = () => (index > 0 ? setStep(steps[index - 1]!) : close());

  const confirm = () => {
    if (!city || !date || !time || !name.trim()) return;
    const same = existingPartner && existingPartner.birthDate === date && existingPartner.birthTime === time && existingPartner.latitude === city.lat && existingPartner.longitude === city.lng;
    onConfirm({
      ...(same && existingPartner.id ? { id: existingPartner.id } : {}),
      name: name.trim(),
      birthDate: date,
      birthTime: time,
      latitude: city.lat,
      longitude: city.lng,
      cityName: city.name,
      isSaved: !!(same && existingPartner.isSaved),
      ...(same && existingPartner.timezone ? { timezone: existingPartner.timezone } : {}),
    });
  };

  return (
    <div className="modal-backdrop" role="presentation">
      <div ref={dialogRef} className={`modal duo-dialog${isMobile ? ' sheet' : ''}`} role="dialog" aria-modal="true" aria-labelledby="partner-title" data-view="partner-dialog" data-step={step}>
        <h2 id="partner-title">{existingPartner ? 'Edit Partner' : 'Add Partner'}</h2>
        {step === 'select' && (
          <div className="stack">
            <h3>Choose a saved chart</h3>
            <ul className="duo-chart-list" aria-label="Saved charts">
              {pickable.map((c) => (
                <li key={c.id}>
                  <button type="button" className="ghost-button duo-chart" onClick={() => onConfirm(partnerFromChart(c)!)}>
                    <strong>{c.name}</strong>
                    <span className="hint">{placeText(c.city_name, c.latitude, c.longitude)}</span>
                  </button>
                </li>
              ))}
            </ul>
            <p className="hint duo-or">or enter new</p>
            <button type="button" className="solid-button" onClick={() => setStep('name')}>
              Enter New Partner Data
            </button>
          </div>
        )}
        {step === 'name' && (
          <label className="stack">
            <h3>Partner's Name</h3>
            <span className="hint">Who are you exploring with?</span>
            <input
              type="text"
              aria-label="Partner's Name"
              placeholder="Enter their name..."
              value={name}
              autoFocus
              onChange={(e) => setName(e.target.value)}
              onKeyDown={(e) => e.key === 'Enter' && next()}
            />
          </label>
        )}
        {step === 'date' && (
          <div className="stack">
            <h3>When were they born?</h3>
            <DateFields label="Birth Date" value={date} autoFocus onChange={(value) => setDate(value ?? '')} />
          </div>
        )}
        {step === 'time' && (
          <div className="stack">
            <h3>What time?</h3>
            <span className="hint">Exact time matters for accuracy</span>
            <TimeFields label="Birth Time" value={time} onChange={(value) => setTime(value ?? '')} />
          </div>
        )}
        {step === 'location' && (
          <div className="stack">
            <h3>Search for their birth city</h3>
            <LocationInput
              value={city?.name ?? ''}
              point={city}
              label="Birth City"
              placeholder="Search for a city..."
              types={['(cities)']}
              withMap={false}
              autoFocus
              onText={() => setCity(null)}
              onChoose={({ place, lat, lng }) => setCity({ name: place, lat, lng })}
            />
            {city && (
              <p>
                Selected City: <strong>{city.name}</strong>
              </p>
            )}
          </div>
        )}
        {step === 'confirm' && (
          <div className="stack">
            <h3>Ready to Explore Together!</h3>
            <p className="hint">Find your perfect destinations</p>
            <dl className="summary">
              <dt>Partner</dt>
              <dd>{name.trim()}</dd>
              <dt>Birth Date</dt>
              <dd>{date}</dd>
              <dt>Birth Time</dt>
              <dd>{time}</dd>
              <dt>Location</dt>
              <dd>{city?.name}</dd>
            </dl>
          </div>
        )}
        <div className="row end">
          <button type="button" className="ghost-button" onClick={back}>
            {index > 0 ? 'Back' : 'Cancel'}
          </button>
          {step === 'confirm' ? (
            <button type="button" className="solid-button" onClick={confirm}>
              Start Duo Mode
            </button>
          ) : step !== 'select' ? (
            <button type="button" className="solid-button" disabled={!has[step]} onClick={next}>
              Continue
            </button>
          ) : null}
        </div>
      </div>
    </div>
  );
}
