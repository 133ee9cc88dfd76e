import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LayerPanel } from './LayerPanel';
import { defaultVisibility } from '../lines/visibility';

afterEach(cleanup);

describe('layer panel master switch', () => {
  it('is a switch that reports the other state, and is absent without a handler', () => {
    const onShow = vi.fn();
    const { rerender } = render(<LayerPanel visibility={defaultVisibility()} onChange={() => {}} showAstroLines onShowAstroLines={onShow} />);
    const master = screen.getByRole('switch', { name: 'Show Lines' });
    expect((master as HTMLInputElement).checked).toBe(true);
    fireEvent.click(master);
    expect(onShow).toHaveBeenCalledWith(false);
    rerender(<LayerPanel visibility={defaultVisibility()} onChange={() => {}} />);
    expect(screen.queryByRole('switch', { name: 'Show Lines' })).toBeNull();
  });
});

describe('paran latitudes switch', () => {
  it('shows with the parans layer and turns the stored switch, nothing else', () => {
    const onChange = vi.fn();
    const v = { ...defaultVisibility(), showParans: true };
    const { rerender } = render(<LayerPanel visibility={v} onChange={onChange} />);
    const sw = screen.getByRole('switch', { name: 'Paran Latitudes' });
    expect((sw as HTMLInputElement).checked).toBe(false);
    fireEvent.click(sw);
    expect(onChange).toHaveBeenCalledWith({ ...v, showParanLatitudes: true });
    rerender(<LayerPanel visibility={defaultVisibility()} onChange={onChange} />);
    expect(screen.queryByRole('switch', { name: 'Paran Latitudes' })).toBeNull();
  });
});

describe('line options rows', () => {
  it('show the stored options and change only the one chosen', () => {
    const onChange = vi.fn();
    const v = defaultVisibility();
    render(<LayerPanel visibility={v} onChange={onChange} />);
    const linesOf = screen.getByRole('group', { name: 'Lines of' });
    const mundo = linesOf.querySelector('button[aria-pressed="true"]');
    expect(mundo?.textContent).toBe('In mundo');
    expect((screen.getByRole('switch', { name: 'Moon parallax' }) as HTMLInputElement).checked).toBe(true);
    expect((screen.getByRole('switch', { name: 'Refraction' }) as HTMLInputElement).checked).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Zodiacal' }));
    fireEvent.click(screen.getByRole('switch', { name: 'Moon parallax' }));
    fireEvent.click(screen.getByRole('switch', { name: 'Refraction' }));
    expect(onChange.mock.calls.map(([next]) => next)).toEqual([
      { ...v, lines_of: 'zodiacal' },
      { ...v, moon_parallax: false },
      { ...v, refraction: true },
    ]);
  });
});
