import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FloatingMenu, InlineNameInput, MenuItem, menuPlace } from './menus';

afterEach(cleanup);

describe('menuPlace', () => {
  const win = { w: 1000, h: 720 };
  it.each([
    ['at the point when it fits', 10, 20, { left: 10, top: 20 }],
    ['pulled in from the right and bottom edges', 900, 700, { left: 792, top: 634 }],
    ['never beyond the top left margin', -40, -5, { left: 8, top: 8 }],
  ])('%s', (_what, x, y, want) => {
    expect(menuPlace(x, y, { width: 200, height: 78 }, win)).toEqual(want);
  });
});

describe('FloatingMenu', () => {
  it('runs an entry and closes; closes on Escape and on a press outside', () => {
    const run = vi.fn();
    const close = vi.fn();
    render(<FloatingMenu x={10} y={10} items={[{ label: 'Delete', onSelect: run, danger: true }]} onClose={close} />);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }));
    expect(run).toHaveBeenCalledTimes(1);
    expect(close).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.pointerDown(document.body);
    expect(close).toHaveBeenCalledTimes(3);
  });

  it('is 200 px wide by default and kept that far inside the right edge', () => {
    render(<FloatingMenu x={window.innerWidth - 20} y={10} items={[{ label: 'Delete', onSelect: () => undefined }]} onClose={() => undefined} />);
    const menu = document.querySelector<HTMLElement>('[data-floating-menu]')!;
    expect(menu.style.minWidth).toBe('200px');
    expect(menu.style.left).toBe(`${window.innerWidth - 200 - 8}px`);
  });

  it('neither runs nor closes on a disabled entry, and keeps presses inside', () => {
    const run = vi.fn();
    const close = vi.fn();
    const under = vi.fn();
    render(
      <div onPointerDown={under} onClick={under}>
        <FloatingMenu compact x={0} y={0} items={[{ id: 'l', label: 'Left', onSelect: run, disabled: true }]} onClose={close} />
      </div>,
    );
    const item = screen.getByRole('menuitem', { name: 'Left' });
    fireEvent.pointerDown(item);
    fireEvent.click(item);
    expect(run).not.toHaveBeenCalled();
    expect(close).not.toHaveBeenCalled();
    expect(under).not.toHaveBeenCalled();
  });
});

describe('MenuItem', () => {
  it('draws its icon before the label and its shortcut as key glyphs at the end', () => {
    render(
      <MenuItem icon={<svg data-icon="" />} shortcut="Cmd+Shift+n" onSelect={() => undefined}>
        New folder
      </MenuItem>,
    );
    const row = screen.getByRole('menuitem', { name: 'New folder' });
    expect(row.firstElementChild?.querySelector('[data-icon]')).not.toBeNull();
    expect(row.lastElementChild?.textContent).toBe('⇧⌘N');
    expect(row.getAttribute('aria-keyshortcuts')).toBe('Cmd+Shift+n');
  });

  it('is disabled for the pointer and for assistive technology alike', () => {
    const run = vi.fn();
    render(
      <MenuItem disabled onSelect={run}>
        Restore
      </MenuItem>,
    );
    const row = screen.getByRole('menuitem', { name: 'Restore' }) as HTMLButtonElement;
    fireEvent.click(row);
    expect(run).not.toHaveBeenCalled();
    expect(row.disabled).toBe(true);
    expect(row.getAttribute('aria-disabled')).toBe('true');
  });
});

describe('InlineNameInput', () => {
  it('commits a name on Enter and on leaving, once; cancels on Escape', () => {
    const commit = vi.fn();
    const cancel = vi.fn();
    const { getByDisplayValue, unmount } = render(<InlineNameInput initial="Notes" onCommit={commit} onCancel={cancel} />);
    const input = getByDisplayValue('Notes') as HTMLInputElement;
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: 'Jot' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    fireEvent.blur(input);
    expect(commit).toHaveBeenCalledTimes(1);
    expect(commit).toHaveBeenCalledWith('Jot');
    unmount();
    const second = render(<InlineNameInput initial="Notes" onCommit={commit} onCancel={cancel} />);
    fireEvent.keyDown(second.getByDisplayValue('Notes'), { key: 'Escape' });
    expect(cancel).toHaveBeenCalledTimes(1);
  });
});

describe('InlineNameInput over glass', () => {
  it.each([
    // legible, lightText, what the field looks like
    [undefined, false, { background: 'var(--bg-elevated)', borderRadius: '6px', padding: '1px 6px' }],
    ['scrim', true, { background: 'rgba(0, 0, 0, 0.26)', borderRadius: '7px', padding: '0px 6px', borderStyle: 'none' }],
    ['scrim', false, { background: 'rgba(255, 255, 255, 0.4)', borderRadius: '7px', padding: '0px 6px' }],
    ['shadow', true, { background: 'transparent', filter: 'drop-shadow(0 1px 3px rgba(0,0,0,0.78)) drop-shadow(0 0 5px rgba(0,0,0,0.5))' }],
  ] as const)('legible %s, light text %s', (legible, lightText, want) => {
    render(<InlineNameInput initial="Notes" onCommit={() => undefined} onCancel={() => undefined} legible={legible} lightText={lightText} />);
    const input = document.querySelector<HTMLInputElement>('[data-inline-name-input]')!;
    for (const [k, v] of Object.entries(want)) expect(input.style.getPropertyValue(k.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`))).toBe(v);
  });

  it('takes its scrim padding from scrimPad', () => {
    render(<InlineNameInput initial="Notes" onCommit={() => undefined} onCancel={() => undefined} legible="scrim" scrimPad="2px 9px" />);
    expect(document.querySelector<HTMLInputElement>('[data-inline-name-input]')!.style.padding).toBe('2px 9px');
  });
});
