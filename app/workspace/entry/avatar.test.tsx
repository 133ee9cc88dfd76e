// The avatar shown while choosing is the avatar saved and drawn for the person, and the drawing
// is cached per project and person in AvatarDB.
import 'fake-indexeddb/auto';
import { Blob as NodeBlob } from 'node:buffer';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { openDB } from 'idb';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { createAvatar } from '@dicebear/core';
import { bigSmile } from '@dicebear/collection';
import { markerHtml } from '../../map/markers/markers';
import { avatarSvg, personAvatarImage, avatarStyle } from '../store/avatar';
import { ProjectStore } from '../store/projects';
import { applyQuickEntry } from '../store/charts';
import type { Person, QuickBirthEntry } from '../store/types';
import { BirthDataDialog } from './BirthDataDialog';
import { QuickEntryDialog } from './QuickEntryDialog';

// jsdom's Blob does not survive IndexedDB's structured clone; Node's does.
beforeAll(() => {
  globalThis.Blob = NodeBlob as unknown as typeof Blob;
});
afterEach(cleanup);

const person = (over: Partial<Person> = {}): Person => ({
  id: 'p1', name: 'Ada', birthDate: '1990-04-12', birthTime: '08:30', gender: 'she_her', status: 'alive',
  locations: [{ type: 'birth', place: 'Paris, France', lat: 48.85341, lng: 2.3488, tzId: 'Europe/Paris' }],
  avatarSeed: null, avatarUrl: null, ...over,
});

// Dialogs render here: generous limits, so that a loaded machine gives the same result.
const SETTLE = { timeout: 15_000 };
const preview = () => screen.findByRole('img', { name: 'Avatar' }, SETTLE).then((img) => img.getAttribute('src')!);

describe('avatar picker', { timeout: 30_000 }, () => {
  it('previews the picture that is saved, for the derived seed and after "Shuffle"', async () => {
    const onSave = vi.fn((_p: Person) => true);
    render(<BirthDataDialog person={person()} notify={() => {}} onSave={onSave} onClose={() => {}} />);
    const derived = await preview();
    const submit = () => fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    await act(async () => submit());
    await vi.waitFor(() => expect(onSave).toHaveBeenCalledTimes(1), SETTLE);
    const saved = onSave.mock.calls[0]![0];
    expect(saved.avatarSeed).toMatch(/^[0-9a-f]{16}$/);
    expect(await personAvatarImage('proj-a', saved)).toBe(derived);

    fireEvent.click(screen.getByRole('button', { name: 'Shuffle' }));
    await vi.waitFor(async () => expect(await preview()).not.toBe(derived), SETTLE);
    const shuffled = await preview();
    await act(async () => submit());
    await vi.waitFor(() => expect(onSave).toHaveBeenCalledTimes(2), SETTLE);
    const reshuffled = onSave.mock.calls[1]![0];
    expect(reshuffled.avatarSeed).toMatch(/^avatar-\d+-[0-9a-z]{8}$/);
    expect(await personAvatarImage('proj-b', reshuffled)).toBe(shuffled);
  });

  it('the quick entry saves the seed of the face it showed', async () => {
    const onConfirm = vi.fn();
    render(<QuickEntryDialog pin={null} city={{ lat: 48.8566, lng: 2.3522, name: 'Paris' }} onConfirm={onConfirm} onClose={() => {}} />);
    fireEvent.change(screen.getByLabelText('Birth Date'), { target: { value: '2001-01-01' } });
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    fireEvent.change(screen.getByLabelText('Birth Time'), { target: { value: '12:00' } });
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    const shown = await preview();
    fireEvent.click(screen.getByRole('button', { name: 'Generate Map' }));
    await vi.waitFor(() => expect(onConfirm).toHaveBeenCalled(), SETTLE);
    const entry = onConfirm.mock.calls[0]![0] as QuickBirthEntry;
    expect(entry.avatarSeed).toMatch(/^[0-9a-f]{16}$/);
    // the person the entry makes shows the same face
    expect(await personAvatarImage('proj-q', applyQuickEntry(entry, null, null).person)).toBe(shown);
  });
});

describe('avatar pictures', () => {
  it('are the library\'s "big smile" faces for the seed and the lists by age and gender, and pass the marker filter', () => {
    const style = avatarStyle('1990-04-12', 'he_him', new Date('2026-01-01'));
    const svg = avatarSvg('seed-1', style);
    expect(svg).toBe(createAvatar(bigSmile, { seed: 'seed-1', size: 128, radius: 50, hair: ['shortHair', 'mohawk', 'shavedHead', 'bowlCutHair', 'curlyShortHair'], mouth: ['openedSmile', 'teethSmile', 'gapSmile'], eyes: ['cheery', 'normal', 'starstruck', 'winking'] }).toString());
    expect(avatarSvg('seed-2', style)).not.toBe(svg);
    const html = markerHtml({ key: 'k', type: 'person', lat: 1, lng: 2, label: 'Ada', avatarUrl: createAvatar(bigSmile, { seed: 'x' }).toDataUri() });
    expect(html).toMatch(/<img src="data:image\/svg\+xml;utf8,%3Csvg/);
  });

  it('are cached in AvatarDB per project and person, read from there again, and dropped when the person changes', async () => {
    const p = person({ avatarSeed: 'seed-1' });
    const first = await personAvatarImage('proj', p);
    expect(first).toMatch(/^data:image\/svg\+xml;base64,/);

    const db = await openDB('AvatarDB', 1);
    const store = db.transaction('avatars').store;
    expect([store.keyPath, [...store.indexNames].sort()]).toEqual([['projectId', 'personId'], ['personId', 'projectId', 'updatedAt']]);
    const record = await db.get('avatars', ['proj', 'p1']);
    expect(Object.keys(record).sort()).toEqual(['avatarBlob', 'personId', 'projectId', 'updatedAt']);
    expect(record.updatedAt).toBeGreaterThan(0);

    // The second render reads the record: a picture put there in its place is what comes back.
    await db.put('avatars', { ...record, avatarBlob: new Blob([new Uint8Array([137, 80, 78, 71])], { type: 'image/png' }) });
    expect(await personAvatarImage('proj', p)).toBe('data:image/png;base64,iVBORw==');
    expect(await personAvatarImage('other-project', p)).toBe(first);

    // A new seed saved through the project store makes the cached picture stale.
    const projects = new ProjectStore(() => {});
    projects.load('proj');
    projects.savePerson(p);
    projects.savePerson({ ...p, avatarSeed: 'seed-2' });
    const redrawn = await personAvatarImage('proj', { ...p, avatarSeed: 'seed-2' });
    expect(redrawn).not.toBe('data:image/png;base64,iVBORw==');
    expect(redrawn).not.toBe(first);
    // a person replaced by another (a chart chosen) leaves no picture behind
    projects.savePerson({ ...p, id: 'guest-1', avatarSeed: 'seed-2' });
    await personAvatarImage('proj', { ...p, id: 'guest-1', avatarSeed: 'seed-2' });
    expect((await db.getAllKeys('avatars')).filter((k) => (k as string[])[0] === 'proj')).toEqual([['proj', 'guest-1']]);
    // an own picture address is shown as it is
    expect(await personAvatarImage('proj', { ...p, avatarUrl: 'https://example.org/me.png' })).toBe('https://example.org/me.png');
    db.close();
  });
});
