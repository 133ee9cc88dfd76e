// "Enter Birth Data" / "Edit Birth Data": the person's birth date, time and place.
import { useEffect, useRef, useState } from 'react';
import { useEscape } from '../../shared/escape';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { getTimezoneFromCoords } from '../../engine/engineBridge';
import { newId } from '../store/ids';
import type { Notify } from '../store/notices';
import type { Person } from '../store/types';
import { AvatarPicker } from './AvatarPicker';
import { LocationInput } from './LocationInput';
import { birthClockNote } from './clockChange';
import { DateFields, TimeFields } from './DateTimeFields';
import { MAX_UNCERTAINTY_MINUTES, UNCERTAINTY_CHOICES, type UncertaintyChoice } from '../uncertainty/timeUncertainty';
import '../uncertainty/uncertainty.css';
import { applyZoneAnswer, formFromPerson, formSeedParts, personFromForm, validateBirthForm, type BirthForm, type Prefill } from './birthForm';

export function BirthDataDialog({
  person,
  prefill,
  notify,
  onSave,
  onClose,
}: {
  person: Person | null;
  prefill?: Prefill | null | undefined;
  notify: Notify;
  onSave: (person: Person) => boolean;
  onClose: () => void;
}) {
  const editing = !!person && !!person.birthDate;
  const [form, setForm] = useState<BirthForm>(() => formFromPerson(person, newId, prefill));
  const [busy, setBusy] = useState(false);
  const formRef = useRef(form);
  formRef.current = form;
  useEscape(onClose);
  const dialogRef = useDialogFocus<HTMLFormElement>();

  async function lookupZone(lat: number, lng: number): Promise<string | undefined> {
    const zone = await getTimezoneFromCoords(lat, lng);
    setForm((f) => applyZoneAnswer(f, lat, lng, zone));
    return zone;
  }

  useEffect(() => {
    if (prefill && prefill.lat && prefill.lng) void lookupZone(prefill.lat, prefill.lng);
  }, []); // eslint-disable-line react-hooks/exhaustive-deps

  async function submit(e: React.FormEvent) {
    e.preventDefault();
    const problem = validateBirthForm(form);
    if (problem) {
      notify(problem, { kind: 'error' });
      return;
    }
    setBusy(true);
    let f = form;
    if (!f.tzId && f.lat !== null && f.lng !== null) {
      const zone = await lookupZone(f.lat, f.lng);
      f = applyZoneAnswer(f, f.lat, f.lng, zone);
    }
    const saved = await personFromForm(f, person);
    setBusy(false);
    if (!onSave(saved)) return;
    notify(editing ? 'Birth data updated!' : 'Birth data saved!', { kind: 'success' });
    onClose();
  }

  const set = (patch: Partial<BirthForm>) => setForm((f) => ({ ...f, ...patch }));
  return (
    <div className="modal-backdrop" role="presentation">
      <form ref={dialogRef} className="modal" role="dialog" aria-modal="true" aria-labelledby="birth-title" data-view="birth-data-dialog" onSubmit={submit} noValidate>
        <h2 id="birth-title">{editing ? 'Edit Birth Data' : 'Enter Birth Data'}</h2>
        <p className="hint">Enter your birth details to generate your personalized astrocartography map.</p>
        <AvatarPicker
          seed={form.avatarSeed}
          url={form.avatarUrl}
          seedParts={formSeedParts(form)}
          gender={form.gender}
          birthDate={form.birthDate}
          onChange={(avatarSeed, avatarUrl) => set({ avatarSeed, avatarUrl })}
        />
        {/* the keyboard starts in the first field (the dialog also opens from the onboarding's keys) */}
        <DateFields
          label="Birth Date"
          value={form.birthDate}
          required
          autoFocus
          onChange={(value, reason) => set({ birthDate: value ?? '', birthDateProblem: reason })}
        />
        <TimeFields
          label="Birth Time"
          value={form.birthTime}
          required
          note={birthClockNote(form.tzId, form.birthDate, form.birthTime, form.lng)}
          onChange={(value, reason) => set({ birthTime: value ?? '', birthTimeProblem: reason })}
          hint={<small className="hint">Exact time improves accuracy — use 12:00 PM if unknown.</small>}
        />
        {/* named by its legend only: an aria-label would also answer to the "Birth Time" field's label */}
        <fieldset className="uncertainty-choice" role="radiogroup">
          <legend>Birth time uncertainty</legend>
          {UNCERTAINTY_CHOICES.map((c) => (
            <label key={c.value} className={`uncertainty-option${form.uncertainty === c.value ? ' on' : ''}`}>
              <input
                type="radio"
                name="birth-time-uncertainty"
                value={c.value}
                checked={form.uncertainty === c.value}
                onChange={() => set({ uncertainty: c.value as UncertaintyChoice })}
              />
              <span>{c.label}</span>
            </label>
          ))}
        </fieldset>
        {form.uncertainty === 'custom' && (
          <label>
            <span>± minutes</span>
            <input
              type="number"
              className="uncertainty-minutes"
              inputMode="decimal"
              min={1}
              max={MAX_UNCERTAINTY_MINUTES}
              value={form.uncertaintyCustom}
              aria-label="Uncertainty in minutes"
              onChange={(e) => set({ uncertaintyCustom: e.target.value })}
            />
          </label>
        )}
        <div className="field">
          <span>
            Birth Location <span className="required">*</span>
          </span>
          <LocationInput
            value={form.place}
            point={form.lat !== null && form.lng !== null ? { lat: form.lat, lng: form.lng } : null}
            onText={(place) => set({ place, lat: null, lng: null, tzId: '' })}
            onChoose={({ place, lat, lng }) => {
              setForm((f) => ({ ...f, place, lat, lng, tzId: '' }));
              void lookupZone(lat, lng);
            }}
          />
          {!!form.lat && !!form.lng && (
            <small className="hint" data-coordinates="">
              Coordinates: {form.lat.toFixed(4)}, {form.lng.toFixed(4)}
            </small>
          )}
        </div>
        <div className="row end">
          <button type="button" className="ghost-button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="solid-button" disabled={busy}>
            {editing ? 'Update' : 'Generate Map'}
          </button>
        </div>
      </form>
    </div>
  );
}
