import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { useDialogFocus } from './useDialogFocus';

function Dialog({ name, children }: { name: string; children?: ReactNode }) {
  const ref = useDialogFocus<HTMLDivElement>();
  return (
    <div ref={ref} role="dialog" aria-modal="true" aria-label={name}>
      {children}
    </div>
  );
}

/** A page with an opener button; `open` names the dialogs shown, in order. */
function Page({ initial = [] as string[], body }: { initial?: string[]; body: (name: string, set: (open: string[]) => void) => ReactNode }) {
  const [open, setOpen] = useState<string[]>(initial);
  return (
    <>
      <button type="button" onClick={() => setOpen(['first'])}>
        Open
      </button>
      <button type="button">Elsewhere</button>
      {open.map((n) => (
        <Dialog key={n} name={n}>
          {body(n, setOpen)}
        </Dialog>
      ))}
    </>
  );
}

const tab = (shift = false) => fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Tab', shiftKey: shift });
const focused = () => (document.activeElement as HTMLElement | null)?.textContent || document.activeElement?.getAttribute('aria-label') || document.activeElement?.tagName;

afterEach(cleanup);

describe('dialog focus', () => {
  it('moves into the dialog on opening, cycles Tab and Shift+Tab inside, and returns to the opener on closing', () => {
    render(
      <Page
        body={(_n, set) => (
          <>
            <button type="button" disabled>
              Disabled
            </button>
            <button type="button">One</button>
            <button type="button" tabIndex={-1}>
              Skipped
            </button>
            <span hidden>
              <button type="button">Hidden</button>
            </span>
            <button type="button" onClick={() => set([])}>
              Close
            </button>
          </>
        )}
      />,
    );
    const opener = screen.getByText('Open');
    opener.focus();
    fireEvent.click(opener);
    expect(focused()).toBe('One');
    // in the middle the browser moves the focus itself
    expect(fireEvent.keyDown(screen.getByText('One'), { key: 'Tab' })).toBe(true);
    screen.getByText('Close').focus();
    expect(tab()).toBe(false);
    expect(focused()).toBe('One');
    expect(tab(true)).toBe(false);
    expect(focused()).toBe('Close');
    // focus that strayed outside (a click beside the dialog) comes back on the next Tab
    screen.getByText('Elsewhere').focus();
    tab();
    expect(focused()).toBe('One');
    fireEvent.click(screen.getByText('Close'));
    expect(document.activeElement).toBe(opener);
  });

  it('keeps a field that took the focus itself, and still returns to the opener', () => {
    render(
      <Page
        body={(_n, set) => (
          <>
            <button type="button">Before</button>
            <input aria-label="Date" autoFocus />
            <button type="button" onClick={() => set([])}>
              Close
            </button>
          </>
        )}
      />,
    );
    const opener = screen.getByText('Open');
    opener.focus();
    fireEvent.click(opener);
    expect(focused()).toBe('Date');
    fireEvent.click(screen.getByText('Close'));
    expect(document.activeElement).toBe(opener);
  });

  it('traps only the dialog opened last; closing it gives the focus back inside the one below', () => {
    render(
      <Page
        body={(n, set) =>
          n === 'first' ? (
            <>
              <button type="button" onClick={() => set(['first', 'confirm'])}>
                Delete
              </button>
              <button type="button">Keep</button>
            </>
          ) : (
            <>
              <button type="button" onClick={() => set(['first'])}>
                Cancel
              </button>
              <button type="button">Confirm</button>
            </>
          )
        }
      />,
    );
    fireEvent.click(screen.getByText('Open'));
    screen.getByText('Delete').focus();
    fireEvent.click(screen.getByText('Delete'));
    expect(focused()).toBe('Cancel');
    screen.getByText('Confirm').focus();
    tab();
    expect(focused()).toBe('Cancel');
    fireEvent.click(screen.getByText('Cancel'));
    expect(focused()).toBe('Delete');
    // the lower dialog holds the keyboard again
    screen.getByText('Keep').focus();
    tab();
    expect(focused()).toBe('Delete');
  });

  it('hands the focus on when one dialog replaces another: the next one returns it to the first opener', () => {
    render(
      <Page
        body={(n, set) => (
          <button type="button" onClick={() => set(n === 'first' ? ['second'] : [])}>
            {n === 'first' ? 'New Chart' : 'Done'}
          </button>
        )}
      />,
    );
    const opener = screen.getByText('Open');
    opener.focus();
    fireEvent.click(opener);
    screen.getByText('New Chart').focus();
    fireEvent.click(screen.getByText('New Chart'));
    expect(focused()).toBe('Done');
    fireEvent.click(screen.getByText('Done'));
    expect(document.activeElement).toBe(opener);
  });

  it('focuses a dialog without controls itself and holds Tab there', () => {
    render(<Page initial={['first']} body={() => <p>Working…</p>} />);
    const dialog = screen.getByRole('dialog');
    expect(document.activeElement).toBe(dialog);
    expect(tab()).toBe(false);
    expect(document.activeElement).toBe(dialog);
  });

  it('leaves the focus where the user put it outside, and stops listening once closed', () => {
    function Toggle() {
      const [open, setOpen] = useState(true);
      return (
        <>
          <button type="button" onClick={() => setOpen(false)}>
            Outside
          </button>
          {open && (
            <Dialog name="d">
              <button type="button">Inside</button>
            </Dialog>
          )}
        </>
      );
    }
    render(<Toggle />);
    expect(focused()).toBe('Inside');
    const outside = screen.getByText('Outside');
    act(() => {
      outside.focus();
      fireEvent.click(outside);
    });
    expect(document.activeElement).toBe(outside);
    expect(tab()).toBe(true);
  });
});
