// The setting "Ephemeris file…": the user's own SPK file (for example JPL's DE440) for every
// engine instance of the studio, from its next start; or the built-in ephemeris.
import { useEffect, useId, useState } from 'react';
import { MAX_KERNEL_BYTES, readUserKernel, removeUserKernel, saveUserKernel, tooLarge } from '../../engine/kernelStore';
import { notify } from '../store/notices';

const megabytes = (n: number) => `${(n / (1024 * 1024)).toFixed(1)} MB`;
export const EPHEMERIS_NEXT_START = 'The ephemeris takes effect when the studio starts again.';

export function EphemerisSetting() {
  const [current, setCurrent] = useState<{ name: string; size: number } | null | undefined>(undefined);
  const [busy, setBusy] = useState(false);
  const inputId = useId();

  useEffect(() => {
    void readUserKernel().then((k) => setCurrent(k ? { name: k.name, size: k.bytes.length } : null));
  }, []);

  async function choose(file: File) {
    // A file too large is refused before it is read.
    if (file.size > MAX_KERNEL_BYTES) {
      notify(tooLarge(file.name), { kind: 'error' });
      return;
    }
    setBusy(true);
    try {
      const problem = await saveUserKernel(file.name, new Uint8Array(await file.arrayBuffer()));
      if (problem) {
        notify(problem, { kind: 'error' });
        return;
      }
      setCurrent({ name: file.name, size: file.size });
      notify(`${file.name} will serve as the ephemeris. ${EPHEMERIS_NEXT_START}`, { kind: 'success', action: { label: 'Restart now', run: () => location.reload() } });
    } finally {
      setBusy(false);
    }
  }

  return (
    <section className="stack" aria-labelledby={`${inputId}-title`} data-view="ephemeris-setting">
      <h2 id={`${inputId}-title`}>Ephemeris</h2>
      <p className="hint" data-view="ephemeris-current">
        {current === undefined ? 'Reading…' : current ? `${current.name} (${megabytes(current.size)}), ahead of the built-in ephemeris for the bodies and dates it covers` : 'Built-in ephemeris'}
      </p>
      <div className="row">
        <label className="ghost-button" htmlFor={inputId} aria-disabled={busy}>
          Ephemeris file…
        </label>
        <input
          id={inputId}
          type="file"
          accept=".bsp,application/octet-stream"
          hidden
          disabled={busy}
          onChange={(e) => {
            const f = e.target.files?.[0];
            e.target.value = '';
            if (f) void choose(f);
          }}
        />
        {current && (
          <button
            type="button"
            className="ghost-button"
            onClick={async () => {
              if (await removeUserKernel()) {
                setCurrent(null);
                notify(`The built-in ephemeris will answer again. ${EPHEMERIS_NEXT_START}`, { kind: 'success' });
              }
            }}
          >
            Remove
          </button>
        )}
      </div>
    </section>
  );
}
