import { cleanup, fireEvent, render } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useEscape } from './escape';

function Closable({ name, onClose }: { name: string; onClose: (name: string) => void }) {
  useEscape(() => onClose(name));
  return <div role="dialog" aria-label={name} />;
}

function Stack({ onClose }: { onClose: (name: string) => void }) {
  const [open, setOpen] = useState(['charts', 'quick']);
  const close = (name: string) => {
    onClose(name);
    setOpen((o) => o.filter((n) => n !== name));
  };
  return (
    <>
      {open.map((n) => (
        <Closable key={n} name={n} onClose={close} />
      ))}
    </>
  );
}

afterEach(cleanup);

describe('Escape', () => {
  it('closes the dialog opened last, one per press, and nothing once all are closed', () => {
    const onClose = vi.fn();
    render(<Stack onClose={onClose} />);
    const press = () => fireEvent.keyDown(document.body, { key: 'Escape' });
    press();
    expect(onClose.mock.calls).toEqual([['quick']]);
    press();
    expect(onClose.mock.calls).toEqual([['quick'], ['charts']]);
    expect(press()).toBe(true);
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('leaves a key that a control has already used, and other keys', () => {
    const onClose = vi.fn();
    render(<Closable name="birth" onClose={onClose} />);
    const used = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    used.preventDefault();
    document.body.dispatchEvent(used);
    fireEvent.keyDown(document.body, { key: 'Enter' });
    expect(onClose).not.toHaveBeenCalled();
  });
});
