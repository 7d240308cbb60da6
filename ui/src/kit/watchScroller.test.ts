import { afterEach, describe, expect, it, vi } from 'vitest';
import { watchScroller } from './watchScroller';

// jsdom has no ResizeObserver: a stand-in whose callbacks the test fires.
const observers: { cb: () => void; targets: Element[] }[] = [];
class FakeResizeObserver {
  private rec: { cb: () => void; targets: Element[] };
  constructor(cb: () => void) {
    this.rec = { cb, targets: [] };
    observers.push(this.rec);
  }
  observe(el: Element) {
    this.rec.targets.push(el);
  }
  disconnect() {
    this.rec.targets.length = 0;
  }
}

afterEach(() => {
  observers.length = 0;
  vi.unstubAllGlobals();
});

describe('when a scroller is watched', () => {
  const setup = () => {
    vi.stubGlobal('ResizeObserver', FakeResizeObserver);
    const el = document.createElement('div');
    const content = document.createElement('div');
    el.appendChild(content);
    let boxes = 1;
    el.getClientRects = () => ({ length: boxes }) as DOMRectList;
    const onScroll = vi.fn();
    const onResize = vi.fn();
    const stop = watchScroller(el, content, onScroll, onResize);
    const resize = () => observers.forEach((o) => o.targets.length && o.cb());
    return { el, content, onScroll, onResize, stop, resize, hide: () => (boxes = 0), show: () => (boxes = 1) };
  };

  it('reports its scrolls and the resizes of it and its content until stopped', () => {
    const w = setup();
    expect(observers[0].targets).toEqual([w.el, w.content]);
    w.el.dispatchEvent(new Event('scroll'));
    w.resize();
    expect(w.onScroll).toHaveBeenCalledTimes(1);
    expect(w.onResize).toHaveBeenCalledTimes(1);
    w.stop();
    w.el.dispatchEvent(new Event('scroll'));
    w.resize();
    expect(w.onScroll).toHaveBeenCalledTimes(1);
    expect(w.onResize).toHaveBeenCalledTimes(1);
  });

  it('reports no resize while hidden with its view, and the next one once shown again', () => {
    const w = setup();
    w.hide();
    w.resize();
    expect(w.onResize).not.toHaveBeenCalled();
    w.show();
    w.resize();
    expect(w.onResize).toHaveBeenCalledTimes(1);
  });
});
