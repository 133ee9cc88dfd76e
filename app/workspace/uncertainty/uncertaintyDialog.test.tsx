import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BirthDataDialog } from '../entry/BirthDataDialog';
import { MESSAGES } from '../entry/birthForm';
import type { Person } from '../store/types';

afterEach(cleanup);

const person: Person = {
  id: 'p1',
  name: 'Ada',
  birthDate: '1990-04-12',
  birthTime: '08:30',
  gender: 'female',
  status: 'alive',
  locations: [{ type: 'birth', place: 'Paris', lat: 48.85, lng: 2.35, tzId: 'Europe/Paris' }],
  avatarSeed: 'seed',
  avatarUrl: null,
  timeUncertaintyMinutes: 15,
};

describe('birth time uncertainty in the birth data dialog', () => {
  it('shows the stored choice, saves another, and refuses an unusable custom value', async () => {
    const onSave = vi.fn(() => true);
    const notify = vi.fn();
    render(<BirthDataDialog person={person} notify={notify} onSave={onSave} onClose={() => {}} />);
    const group = screen.getByRole('radiogroup', { name: 'Birth time uncertainty' });
    expect(group).toBeTruthy();
    // the Birth Time field keeps its label to itself
    expect(screen.getAllByLabelText(/birth time/i)).toHaveLength(1);
    expect((screen.getByRole('radio', { name: '±15 min' }) as HTMLInputElement).checked).toBe(true);
    expect(screen.getAllByRole('radio').map((r) => r.parentElement?.textContent)).toEqual([
      'Exact', '±5 min', '±15 min', '±30 min', '±1 h', '±2 h', 'Custom (minutes)',
    ]);

    fireEvent.click(screen.getByRole('radio', { name: 'Custom (minutes)' }));
    fireEvent.change(screen.getByLabelText('Uncertainty in minutes'), { target: { value: '800' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Update' })));
    expect(notify).toHaveBeenLastCalledWith(MESSAGES.uncertainty, expect.anything());
    expect(onSave).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole('radio', { name: '±30 min' }));
    expect(screen.queryByLabelText('Uncertainty in minutes')).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Update' })));
    await vi.waitFor(() => expect(onSave).toHaveBeenCalled());
    expect((onSave.mock.calls[0] as unknown as [Person])[0].timeUncertaintyMinutes).toBe(30);
  });
});
