import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { MAX_MOMENT, type ScrubberState } from './scrubber';
import { TimeScrubber } from './TimeScrubber';

afterEach(cleanup);

function Harness({ initial }: { initial: ScrubberState }) {
  const [s, setS] = useState(initial);
  return <TimeScrubber {...s} onChange={(n) => setS((o) => ({ ...o, ...n }))} loading={false} filterActive={false} filterOpen={false} onToggleFilter={() => {}} />;
}

describe('time scrubber inputs', () => {
  it('a date-time past the end shows the clamped moment; unparsable text changes nothing', () => {
    render(<Harness initial={{ moment: MAX_MOMENT(), step: '1h', window: '5y', playing: false }} />);
    const input = screen.getByLabelText<HTMLInputElement>('Transit date and time');
    fireEvent.change(input, { target: { value: '2050-12-31T20:30' } });
    expect(input.value).toBe('2050-12-31T12:00');
    fireEvent.change(input, { target: { value: '2040-06-01T08:15' } });
    expect(input.value).toBe('2040-06-01T08:15');
    fireEvent.change(input, { target: { value: '' } });
    expect(screen.getByRole('region', { name: 'Time scrubber' }).getAttribute('data-moment')).toBe('2040-06-01T08:15');
  });

  it('a daily step shows a date input; the slider moves in whole days over the window', () => {
    render(<Harness initial={{ moment: new Date(2000, 0, 1, 12), step: '1d', window: '1y', playing: false }} />);
    expect(screen.queryByLabelText('Transit date and time')).toBeNull();
    const date = screen.getByLabelText<HTMLInputElement>('Transit date');
    expect(date.value).toBe('2000-01-01');
    const slider = screen.getByRole<HTMLInputElement>('slider', { name: 'Transit moment' });
    expect(slider.step).toBe('1');
    expect(Number(slider.max) - Number(slider.min)).toBe(365);
    fireEvent.change(slider, { target: { value: String(Number(slider.value) + 3) } });
    expect(date.value).toBe('2000-01-04');
    fireEvent.click(screen.getByRole('button', { name: 'Step back' }));
    expect(date.value).toBe('2000-01-03');
  });

  it('reports the slider grabbed and let go, wherever the pointer is released', () => {
    const drags: boolean[] = [];
    render(
      <TimeScrubber moment={new Date(2000, 0, 1, 12)} step="1h" window="1y" playing={false} onChange={() => {}} loading={false} filterActive={false} filterOpen={false} onToggleFilter={() => {}} onDragChange={(d) => drags.push(d)} />,
    );
    fireEvent.pointerDown(screen.getByRole('slider', { name: 'Transit moment' }));
    expect(drags).toEqual([true]);
    fireEvent.pointerUp(document.body);
    fireEvent.pointerUp(document.body);
    expect(drags).toEqual([true, false]);
  });

  it('the technique choice offers the given techniques and names the shown one under the date; without a handler there is none', () => {
    const base = { moment: new Date(2030, 4, 17, 12), step: '1d' as const, window: '5y' as const, playing: false, onChange: () => {}, loading: false, filterActive: false, filterOpen: false, onToggleFilter: () => {} };
    const chosen: string[] = [];
    const { rerender } = render(
      <TimeScrubber {...base} technique="solar-return" techniques={['sky', 'progressed', 'solar-return']} onTechniqueChange={(t) => chosen.push(t)} note="return at Nov 3, 2030" />,
    );
    const select = screen.getByLabelText<HTMLSelectElement>('Technique');
    expect([...select.options].map((o) => o.textContent)).toEqual(['Sky now', 'Progressions', 'Solar Return']);
    expect(select.value).toBe('solar-return');
    expect(screen.getByRole('region', { name: 'Time scrubber' }).getAttribute('data-technique')).toBe('solar-return');
    expect(screen.getByText('Solar Return · return at Nov 3, 2030')).toBeTruthy();
    fireEvent.change(select, { target: { value: 'progressed' } });
    expect(chosen).toEqual(['progressed']);
    rerender(<TimeScrubber {...base} />);
    expect(screen.queryByLabelText('Technique')).toBeNull();
  });
});
