// A birth date as day, month and year in the locale's order, and a birth time as hours and
// minutes (AM/PM on a 12-hour clock, seconds on request). Each field keeps what was typed; the
// reason a date or time does not exist shows under it. The group's label also names a small
// whole-value field ("1990-04-12", "08:30") that reads a typed or pasted whole date or time.
import { useEffect, useId, useMemo, useRef, useState, type ReactNode } from 'react';
import {
  dateDraftOf, dateInWords, dateOrder, EMPTY_TIME, meridiemApplies, readDate, readPastedDate, readTime, timeDraftOf, usesTwelveHours,
  type DateDraft, type DatePart, type TimeDraft,
} from './dateTimeModel';
import './dateTimeFields.css';

/** The stored form ("YYYY-MM-DD", "HH:MM[:SS]") or null, with the reason when it is null. */
export type OnReading = (value: string | null, reason: string | null) => void;

const PART_LABEL: Record<DatePart, string> = { day: 'Day', month: 'Month', year: 'Year' };
const PART_HINT: Record<DatePart, string> = { day: 'DD', month: 'MM', year: 'YYYY' };

/** Keeps the fields in step with the value from outside (a stored birth, a "use noon" button)
 *  while leaving them alone when the value is only what they reported themselves. */
function useOutsideValue<T>(value: string, reported: React.MutableRefObject<string>, reset: (value: string) => void) {
  useEffect(() => {
    if (value !== reported.current) {
      reported.current = value;
      reset(value);
    }
  }, [value]); // eslint-disable-line react-hooks/exhaustive-deps
}

/** The fields of a date or a time as one labelled group; `onLeave` when the focus leaves the group. */
function FieldGroup({ label, required, describedBy, onLeave, children }: { label: string; required?: boolean | undefined; describedBy: string | undefined; onLeave: () => void; children: ReactNode }) {
  return (
    <fieldset className="date-time-fields" aria-describedby={describedBy} onBlur={(e) => !e.currentTarget.contains(e.relatedTarget as Node | null) && onLeave()}>
      <legend>
        {label} {required && <span className="required">*</span>}
      </legend>
      {children}
    </fieldset>
  );
}

export function DateFields({
  label,
  value,
  onChange,
  required = false,
  autoFocus = false,
  locale,
}: {
  label: string;
  value: string;
  onChange: OnReading;
  required?: boolean;
  autoFocus?: boolean;
  locale?: string;
}) {
  const order = useMemo(() => dateOrder(locale), [locale]);
  const [draft, setDraft] = useState<DateDraft>(() => dateDraftOf(value));
  const [choices, setChoices] = useState<{ text: string; options: [DateDraft, DateDraft] } | null>(null);
  const [left, setLeft] = useState(false);
  const reported = useRef(value);
  const id = useId();
  useOutsideValue(value, reported, (v) => setDraft(dateDraftOf(v)));

  const reading = readDate(draft, order);
  const apply = (next: DateDraft) => {
    setDraft(next);
    setChoices(null);
    const r = readDate(next, order);
    reported.current = r.value ?? '';
    onChange(r.value, r.reason);
  };
  /** A whole date: read now, asked about when day and month could be either way round. */
  const whole = (text: string): boolean => {
    const p = readPastedDate(text, locale);
    if (p.kind === 'none') return false;
    if (p.kind === 'date') apply(p.date);
    else setChoices({ text: text.trim(), options: p.choices });
    return true;
  };
  const complete = order.every((p) => draft[p].trim());
  const shown = reading.reason && (complete || left) ? reading.reason : null;
  const year = Number(draft.year);
  const shortYear = reading.value && draft.year.trim().length < 4 && year > 0 ? `Read as the year ${year} CE` : null;

  return (
    <FieldGroup label={label} required={required} describedBy={shown ? `${id}-reason` : undefined} onLeave={() => setLeft(true)}>
      <input
        className="dt-whole"
        type="text"
        aria-label={label}
        tabIndex={-1}
        autoComplete="bday"
        value={reading.value ?? ''}
        onChange={(e) => {
          if (!whole(e.target.value)) {
            // a text that is no date: each field keeps it for the check to refuse
            const m = /^(-?\d+)-(\d+)-(\d+)$/.exec(e.target.value.trim());
            if (m) apply({ year: m[1]!, month: m[2]!, day: m[3]! });
          }
        }}
      />
      <div className="dt-row">
        {order.map((part, i) => (
          <label key={part} className={`dt-part dt-${part}`}>
            <span>{PART_LABEL[part]}</span>
            <input
              type="text"
              inputMode="numeric"
              placeholder={PART_HINT[part]}
              maxLength={part === 'year' ? 7 : 2}
              value={draft[part]}
              aria-invalid={shown ? true : undefined}
              autoFocus={autoFocus && i === 0}
              onChange={(e) => apply({ ...draft, [part]: e.target.value })}
              onPaste={(e) => {
                if (whole(e.clipboardData.getData('text'))) e.preventDefault();
              }}
            />
          </label>
        ))}
      </div>
      {choices && (
        <div className="dt-choice" role="group" aria-label={`Which date is ${choices.text}?`}>
          <span>Which date is {choices.text}?</span>
          {choices.options.map((o) => (
            <button key={`${o.day}-${o.month}`} type="button" className="ghost-button" onClick={() => apply(o)}>
              {dateInWords(o)}
            </button>
          ))}
        </div>
      )}
      {shown && (
        <small className="dt-reason" id={`${id}-reason`} role="alert">
          {shown}
        </small>
      )}
      {shortYear && <small className="hint">{shortYear}</small>}
    </FieldGroup>
  );
}

export function TimeFields({
  label,
  value,
  onChange,
  required = false,
  note,
  hint,
  locale,
}: {
  label: string;
  value: string;
  onChange: OnReading;
  required?: boolean;
  /** said next to the time when it exists (a skipped or repeated hour of the zone) */
  note?: string | null | undefined;
  hint?: React.ReactNode;
  locale?: string;
}) {
  const twelve = useMemo(() => usesTwelveHours(locale), [locale]);
  const [draft, setDraft] = useState<TimeDraft>(() => timeDraftOf(value, twelve) ?? { ...EMPTY_TIME });
  const [left, setLeft] = useState(false);
  const reported = useRef(value);
  const id = useId();
  useOutsideValue(value, reported, (v) => setDraft((d) => timeDraftOf(v, twelve) ?? { ...EMPTY_TIME, withSeconds: d.withSeconds }));

  const reading = readTime(draft, twelve);
  const apply = (next: TimeDraft) => {
    setDraft(next);
    const r = readTime(next, twelve);
    reported.current = r.value ?? '';
    onChange(r.value, r.reason);
  };
  const whole = (text: string): boolean => {
    const t = timeDraftOf(text, twelve);
    if (t) apply(t);
    return !!t;
  };
  const complete = !!draft.hours.trim() && !!draft.minutes.trim() && (!twelve || !meridiemApplies(draft, twelve) || !!draft.meridiem);
  const shown = reading.reason && (complete || left) ? reading.reason : null;
  const paste = (e: React.ClipboardEvent) => {
    if (whole(e.clipboardData.getData('text'))) e.preventDefault();
  };
  const part = (key: 'hours' | 'minutes' | 'seconds', text: string) => (
    <label className="dt-part">
      <span>{text}</span>
      <input
        type="text"
        inputMode="numeric"
        placeholder={key === 'hours' ? (twelve ? 'H' : 'HH') : key === 'minutes' ? 'MM' : 'SS'}
        maxLength={2}
        value={draft[key]}
        aria-invalid={shown ? true : undefined}
        onChange={(e) => apply({ ...draft, [key]: e.target.value })}
        onPaste={paste}
      />
    </label>
  );

  return (
    <FieldGroup
      label={label}
      required={required}
      describedBy={[shown && `${id}-reason`, note && reading.value && `${id}-note`].filter(Boolean).join(' ') || undefined}
      onLeave={() => setLeft(true)}
    >
      <input
        className="dt-whole"
        type="text"
        aria-label={label}
        tabIndex={-1}
        value={reading.value ?? ''}
        onChange={(e) => whole(e.target.value)}
      />
      <div className="dt-row">
        {part('hours', 'Hours')}
        <span className="dt-colon" aria-hidden>
          :
        </span>
        {part('minutes', 'Minutes')}
        {draft.withSeconds && (
          <>
            <span className="dt-colon" aria-hidden>
              :
            </span>
            {part('seconds', 'Seconds')}
          </>
        )}
        {twelve && (
          <div className="dt-meridiem" role="group" aria-label="AM or PM">
            {(['AM', 'PM'] as const).map((m) => (
              <button
                key={m}
                type="button"
                className={`ghost-button${draft.meridiem === m ? ' on' : ''}`}
                aria-pressed={draft.meridiem === m}
                disabled={!meridiemApplies(draft, twelve)}
                onClick={() => apply({ ...draft, meridiem: m })}
              >
                {m}
              </button>
            ))}
          </div>
        )}
        <button
          type="button"
          className="link-button dt-seconds"
          aria-pressed={draft.withSeconds}
          onClick={() => apply({ ...draft, withSeconds: !draft.withSeconds, seconds: draft.withSeconds ? '' : draft.seconds })}
        >
          seconds
        </button>
      </div>
      {shown && (
        <small className="dt-reason" id={`${id}-reason`} role="alert">
          {shown}
        </small>
      )}
      {note && reading.value && (
        <small className="dt-note" id={`${id}-note`} data-view="clock-change">
          {note}
        </small>
      )}
      {hint}
    </FieldGroup>
  );
}
