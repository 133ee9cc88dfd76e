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
