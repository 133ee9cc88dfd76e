import { cleanup, fireEvent, render, renderHook, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { line, result } from '../lines/testLines';
import { useVisibleLines } from '../lines/useVisibleLines';
import { defaultVisibility, mergeVisibility, STANDARD_VIEW } from '../lines/visibility';
import { PLANET_COLORS } from '../shared/bodies';
import { Legend } from './Legend';
import { buildLegend } from './layers/legend';
import { buildGlobePaths } from './layers/paths';

afterEach(cleanup);

const drawn = buildLegend({
  paths: buildGlobePaths({ visible: { planetary: [line('Saturn', 'MC'), line('Sun', 'DSC')], aspects: [], parans: [], zenith: [], localSpace: [], partner: [] } }),
  bandCount: 1,
});

describe('legend card', () => {
  it('is a named region listing the drawn bodies in their line colours and the styles drawn', () => {
    render(<Legend legend={drawn} collapsed={false} onCollapsedChange={() => {}} />);
    const region = screen.getByRole('region', { name: 'Legend' });
    const bodies = within(region).getByRole('list', { name: 'Bodies' });
    const rows = within(bodies).getAllByRole('listitem');
    expect(rows.map((r) => [r.textContent, r.dataset.color])).toEqual([
      ['☉\uFE0ESun', PLANET_COLORS.Sun],
      ['♄\uFE0ESaturn', PLANET_COLORS.Saturn],
    ]);
    // the swatch carries the line colour itself, even where the glyph takes a readable ink
    const swatch = rows[1]!.querySelector('.legend-swatch') as HTMLElement;
    expect(swatch.style.background).toBe('rgb(44, 27, 110)');
    const styles = within(region).getByRole('list', { name: 'Line styles' });
    expect(within(styles).getAllByRole('listitem').map((r) => r.textContent)).toEqual(['MC', 'DSC', 'Time bands']);
  });

  it('folds and unfolds with its button, which says whether it is open', () => {
    const onCollapsed = vi.fn();
    const { rerender } = render(<Legend legend={drawn} collapsed={false} onCollapsedChange={onCollapsed} />);
    const toggle = screen.getByRole('button', { name: 'Legend' });
    expect(toggle.getAttribute('aria-expanded')).toBe('true');
    fireEvent.click(toggle);
    expect(onCollapsed).toHaveBeenLastCalledWith(true);
    rerender(<Legend legend={drawn} collapsed onCollapsedChange={onCollapsed} />);
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByRole('list', { name: 'Bodies' })).toBeNull();
    // the region and its button stay, so the legend can be opened again
    expect(screen.getByRole('region', { name: 'Legend' })).toBeTruthy();
    fireEvent.click(toggle);
    expect(onCollapsed).toHaveBeenLastCalledWith(false);
  });

  it('shows nothing while nothing is drawn', () => {
    const { container } = render(<Legend legend={buildLegend({ paths: [] })} collapsed={false} onCollapsedChange={() => {}} />);
    expect(container.innerHTML).toBe('');
  });
});

describe('the legend’s fold, kept with the layer switches', () => {
  it('loads folded when stored so, and open from values stored before it existed', () => {
    expect(mergeVisibility({ legendCollapsed: true }).legendCollapsed).toBe(true);
    const older = mergeVisibility({ showAspects: true, planets: { Mars: false } });
    expect(older.legendCollapsed).toBe(false);
    expect(older.showAspects).toBe(true);
    expect(older.planets.Mars).toBe(false);
  });

  it('changes no line: the visible-line model stays the same object', () => {
    const r = result({ planetaryLines: [line('Sun', 'MC')] });
    const v = defaultVisibility();
    const { result: model, rerender } = renderHook(({ vis }) => useVisibleLines(r, vis, STANDARD_VIEW, null), { initialProps: { vis: v } });
    const before = model.current;
    rerender({ vis: { ...v, legendCollapsed: true } });
    expect(model.current).toBe(before);
    rerender({ vis: { ...v, legendCollapsed: true, showAspects: true } });
    expect(model.current).not.toBe(before);
  });
});
