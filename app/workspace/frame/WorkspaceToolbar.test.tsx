import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MapPin, Sparkles, UserRound } from 'lucide-react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ToolbarEntry, WorkspaceToolbar } from './WorkspaceToolbar';

afterEach(cleanup);

const FACE = 'data:image/svg+xml;base64,PHN2Zy8+';

describe('toolbar entry', () => {
  it.each([
    { what: 'a plain entry', props: { icon: MapPin, label: 'Lisbon' }, name: 'Lisbon', picture: null },
    { what: 'an entry with a badge', props: { icon: Sparkles, label: 'Astro Guide', badge: 'AI' }, name: 'Astro Guide AI', picture: null },
    { what: 'a chart with its picture', props: { icon: UserRound, label: 'Barcelona years', avatar: FACE, sub: true }, name: 'Barcelona years', picture: FACE },
    { what: 'a chart without one', props: { icon: UserRound, label: 'Ana', avatar: null, sub: true }, name: 'Ana', picture: null },
  ])('$what: named and titled by its label, with one mark (icon or picture)', ({ props, name, picture }) => {
    render(
      <WorkspaceToolbar avatar={null} projectName="My Birth Map">
        <ToolbarEntry {...props} />
      </WorkspaceToolbar>,
    );
    const button = within(screen.getByRole('navigation', { name: 'Workspace' })).getByRole('button', { name });
    expect(button.getAttribute('title')).toBe(name);
    const mark = button.querySelector('.tool-icon')!;
    // the mark is the only thing the narrow toolbar shows: exactly one, hidden from the name
    expect(mark.getAttribute('aria-hidden')).toBe('true');
    expect(mark.querySelectorAll('svg, img')).toHaveLength(1);
    expect(mark.querySelector('img')?.getAttribute('src') ?? null).toBe(picture);
    if (!picture) expect(mark.querySelector('svg.ui-icon')).not.toBeNull();
    expect(button.classList.contains('sub')).toBe(!!props.sub);
  });

  it('passes on its button state and handler (pressed, switch role, disabled)', () => {
    const onClick = vi.fn();
    render(
      <>
        <ToolbarEntry icon={MapPin} label="Favorites" aria-pressed onClick={onClick} />
        <ToolbarEntry icon={MapPin} label="Transits" role="switch" aria-checked={false} />
        <ToolbarEntry icon={MapPin} label="Export Report" disabled />
      </>,
    );
    const fav = screen.getByRole('button', { name: 'Favorites' });
    expect(fav.getAttribute('aria-pressed')).toBe('true');
    expect(fav.getAttribute('type')).toBe('button');
    fireEvent.click(fav);
    expect(onClick).toHaveBeenCalledOnce();
    expect(screen.getByRole('switch', { name: 'Transits' }).getAttribute('aria-checked')).toBe('false');
    expect((screen.getByRole('button', { name: 'Export Report' }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('workspace toolbar', () => {
  it('widens under the pointer, narrows after a click on a tool until the pointer comes back', () => {
    render(
      <WorkspaceToolbar avatar={null} projectName="My Birth Map">
        <ToolbarEntry icon={MapPin} label="Favorites" />
      </WorkspaceToolbar>,
    );
    const nav = screen.getByRole('navigation', { name: 'Workspace' });
    fireEvent.mouseEnter(nav);
    expect(nav.classList.contains('expanded')).toBe(true);
    // a click elsewhere in the toolbar (its picture, its name) leaves it wide
    fireEvent.click(nav.querySelector('.toolbar-person')!);
    expect(nav.classList.contains('expanded')).toBe(true);
    // the tool opens its panel beside the toolbar, which must not lie over it
    fireEvent.click(screen.getByRole('button', { name: 'Favorites' }));
    expect(nav.classList.contains('expanded')).toBe(false);
    fireEvent.mouseLeave(nav);
    fireEvent.mouseEnter(nav);
    expect(nav.classList.contains('expanded')).toBe(true);
  });
});
