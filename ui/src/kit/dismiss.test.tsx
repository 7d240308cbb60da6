import { cleanup, fireEvent, render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useDismiss, type DismissOptions } from './dismiss';

afterEach(cleanup);

function Floating({ open = true, close, options }: { open?: boolean; close: () => void; options?: DismissOptions }) {
  const menu = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  useDismiss(open, [menu, button], close, options);
  return (
    <div>
      <button ref={button} type="button" data-testid="button" />
      <div ref={menu} data-testid="menu">
        <span data-testid="inside" />
      </div>
      <p data-testid="outside" />
    </div>
  );
}

function mount(props: { open?: boolean; options?: DismissOptions } = {}) {
  const close = vi.fn();
  const view = render(<Floating close={close} {...props} />);
  return { close, view, el: (id: string) => view.getByTestId(id) };
}

/** Escape pressed in the page, and whether the page's own window listener saw it. */
function escapeSeenByPage(): { event: KeyboardEvent; seen: boolean } {
  let seen = false;
  const page = () => (seen = true);
  window.addEventListener('keydown', page);
  const event = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
  document.body.dispatchEvent(event);
  window.removeEventListener('keydown', page);
  return { event, seen };
}

describe('useDismiss', () => {
  it.each([
    ['a press outside', (el: HTMLElement) => fireEvent.pointerDown(el), 'outside', 1],
    ['a right click outside', (el: HTMLElement) => fireEvent.contextMenu(el), 'outside', 1],
    ['a press inside the menu', (el: HTMLElement) => fireEvent.pointerDown(el), 'inside', 0],
    ['a press on the button, the second inside element', (el: HTMLElement) => fireEvent.pointerDown(el), 'button', 0],
    ['a right click inside', (el: HTMLElement) => fireEvent.contextMenu(el), 'inside', 0],
  ] as const)('%s closes it %d time(s)', (_what, act, target, calls) => {
    const { close, el } = mount();
    act(el(target));
    expect(close).toHaveBeenCalledTimes(calls);
  });

  it('closes on Escape and consumes the key, so the page never sees it', () => {
    const { close } = mount();
    const { event, seen } = escapeSeenByPage();
    expect(close).toHaveBeenCalledTimes(1);
    expect(event.defaultPrevented).toBe(true);
    expect(seen).toBe(false);
  });

  it('leaves Escape to the page when told to, or when the check says no', () => {
    let allowed = false;
    for (const escape of [false, () => allowed]) {
      const { close, view } = mount({ options: { escape } });
      const { event, seen } = escapeSeenByPage();
      expect(close).not.toHaveBeenCalled();
      expect(event.defaultPrevented).toBe(false);
      expect(seen).toBe(true);
      view.unmount();
    }
    allowed = true;
    const { close } = mount({ options: { escape: () => allowed } });
    escapeSeenByPage();
    expect(close).toHaveBeenCalledTimes(1);
  });

  it('closes on the window losing focus only when asked', () => {
    const plain = mount();
    fireEvent.blur(window);
    expect(plain.close).not.toHaveBeenCalled();
    plain.view.unmount();
    const blurring = mount({ options: { blur: true } });
    fireEvent.blur(window);
    expect(blurring.close).toHaveBeenCalledTimes(1);
  });

  it('listens only while open, and not at all once unmounted', () => {
    const close = vi.fn();
    const view = render(<Floating open={false} close={close} />);
    fireEvent.pointerDown(document.body);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(close).not.toHaveBeenCalled();
    view.rerender(<Floating open close={close} />);
    fireEvent.pointerDown(document.body);
    expect(close).toHaveBeenCalledTimes(1);
    view.unmount();
    fireEvent.pointerDown(document.body);
    fireEvent.contextMenu(document.body);
    expect(escapeSeenByPage().seen).toBe(true);
    expect(close).toHaveBeenCalledTimes(1);
  });

  it('calls the close given at the latest render', () => {
    const first = vi.fn();
    const second = vi.fn();
    const view = render(<Floating close={first} />);
    view.rerender(<Floating close={second} />);
    fireEvent.pointerDown(document.body);
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledTimes(1);
  });
});
