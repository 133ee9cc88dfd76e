import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { onTabListKeyDown, tabPanelProps, tabProps } from './tabs';

function Tabs({ disabled = [] as string[] }) {
  const [tab, setTab] = useState('overall');
  return (
    <>
      <div role="tablist" aria-label="Lists" onKeyDown={onTabListKeyDown}>
        {['overall', 'love', 'career', 'health'].map((t) => (
          <button key={t} type="button" {...tabProps('scout', t, tab === t)} disabled={disabled.includes(t)} onClick={() => setTab(t)}>
            {t}
          </button>
        ))}
      </div>
      <div {...tabPanelProps('scout', tab)}>{tab} cities</div>
    </>
  );
}

afterEach(cleanup);

describe('tab sets', () => {
  it('tie each tab to its panel, with the chosen tab the only Tab stop', () => {
    render(<Tabs />);
    const panel = screen.getByRole('tabpanel', { name: 'overall' });
    expect(panel.textContent).toBe('overall cities');
    expect(screen.getAllByRole('tab').map((t) => t.getAttribute('aria-controls'))).toEqual(Array(4).fill(panel.id));
    expect(screen.getAllByRole('tab').map((t) => t.tabIndex)).toEqual([0, -1, -1, -1]);
  });

  it.each([
    ['ArrowRight', 'overall', 'love'],
    ['ArrowLeft', 'overall', 'health'],
    ['ArrowDown', 'health', 'overall'],
    ['Home', 'career', 'overall'],
    ['End', 'love', 'health'],
  ])('%s from %s chooses %s and focuses it', (key, from, to) => {
    render(<Tabs />);
    fireEvent.click(screen.getByRole('tab', { name: from }));
    screen.getByRole('tab', { name: from }).focus();
    fireEvent.keyDown(screen.getByRole('tab', { name: from }), { key });
    expect(document.activeElement).toBe(screen.getByRole('tab', { name: to }));
    // the panel is labelled by the tab now chosen
    expect(screen.getByRole('tabpanel', { name: to }).textContent).toBe(`${to} cities`);
  });

  it('skips a disabled tab and leaves other keys alone', () => {
    render(<Tabs disabled={['love']} />);
    const overall = screen.getByRole('tab', { name: 'overall' });
    overall.focus();
    expect(fireEvent.keyDown(overall, { key: 'Enter' })).toBe(true);
    fireEvent.keyDown(overall, { key: 'ArrowRight' });
    expect(screen.getByRole('tabpanel').textContent).toBe('career cities');
  });
});
