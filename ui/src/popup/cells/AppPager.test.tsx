import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { type AppItem, useAppStore } from '../../core';
import { cellWidth, popupMetrics, popupPaging } from '../layout/metrics';
import { AppPager } from './AppPager';

const apps = (n: number): AppItem[] =>
  Array.from({ length: n }, (_, i) => ({ id: `app${i}`, label: `App ${i}`, bg: '#336699', cat: 'Utilities' }));

let launched: string[];
let captured: number[];

function renderPager(n: number, over: { selectedIndex?: number } = {}) {
  const folder = { apps: apps(n), gridCols: '4', gridColsAutoCount: null, gridColsPreferred: null };
  const m = popupMetrics(folder);
  const paging = popupPaging(folder, n);
  const view = render(
    <AppPager
      apps={folder.apps}
      cols={paging.cols}
      pageRows={paging.displayRows}
      sliceCapacity={paging.sliceCapacity}
      lay={m}
      swipeSpeed="medium"
      dotColor="white"
      selectedIndex={over.selectedIndex ?? -1}
      renderCell={(app) => (
        <div key={app.id} data-app-cell="">
          <button type="button" onClick={() => launched.push(app.id)}>
            {app.label}
          </button>
        </div>
      )}
    />,
  );
  const pageWidth = 4 * cellWidth(m, 4) + 3 * m.inner;
  const stride = pageWidth + cellWidth(m, 4);
  const viewport = view.container.querySelector('[data-pager-viewport]') as HTMLElement;
  const strip = view.container.querySelector('[data-pager-strip]') as HTMLElement;
  return { view, viewport, strip, pageWidth, stride, pageCount: paging.pageCount };
}

const currentPage = () =>
  Array.from(document.querySelectorAll('[data-pager-dots] button')).findIndex((b) => b.getAttribute('aria-current') === 'page');
const shiftOf = (strip: HTMLElement) => Number(/translate3d\((-?[\d.]+)px/.exec(strip.style.transform)![1]);

/** Press on a cell, move the pointer by `dx` and release it, then the click the browser sends. */
function gesture(viewport: HTMLElement, cell: HTMLElement, dx: number, end: 'up' | 'cancel' | 'lost' = 'up') {
  fireEvent.pointerDown(cell, { pointerId: 1, button: 0, clientX: 300 });
  if (dx !== 0) fireEvent.pointerMove(viewport, { pointerId: 1, clientX: 300 + dx });
  if (end === 'up') fireEvent.pointerUp(viewport, { pointerId: 1, clientX: 300 + dx });
  if (end === 'cancel') fireEvent.pointerCancel(viewport, { pointerId: 1 });
  if (end === 'lost') fireEvent(viewport, new PointerEvent('lostpointercapture', { pointerId: 1, bubbles: true }));
  if (end === 'up') fireEvent.click(cell);
}

beforeEach(() => {
  launched = [];
  captured = [];
  useAppStore.setState({ locale: 'en' });
  Element.prototype.setPointerCapture = function (this: Element, id: number) {
    captured.push(id);
  };
  Element.prototype.hasPointerCapture = () => true;
  Element.prototype.releasePointerCapture = () => undefined;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('AppPager: tap versus swipe', () => {
  it('launches on a tap and on a press that moves less than 10 px, without taking the pointer', () => {
    const { viewport } = renderPager(30);
    gesture(viewport, screen.getByText('App 2'), 0);
    gesture(viewport, screen.getByText('App 3'), -8);
    expect(launched).toEqual(['app2', 'app3']);
    expect(captured).toEqual([]);
    expect(currentPage()).toBe(0);
  });

  it('takes the pointer once the swipe starts, and a short swipe neither turns nor launches', () => {
    const { viewport, pageWidth } = renderPager(30);
    gesture(viewport, screen.getByText('App 2'), -Math.round(pageWidth * 0.1));
    expect(captured).toEqual([1]);
    expect(launched).toEqual([]);
    expect(currentPage()).toBe(0);
  });

  it('turns a page on a swipe past 18 % of the page, and back', () => {
    const { viewport, strip, pageWidth, stride } = renderPager(30);
    gesture(viewport, screen.getByText('App 2'), -Math.round(pageWidth * 0.3));
    expect(currentPage()).toBe(1);
    expect(shiftOf(strip)).toBe(-stride);
    gesture(viewport, screen.getByText('App 20'), Math.round(pageWidth * 0.3));
    expect(currentPage()).toBe(0);
    expect(launched).toEqual([]);
    // the next tap launches again
    gesture(viewport, screen.getByText('App 1'), 0);
    expect(launched).toEqual(['app1']);
  });

  it.each(['cancel', 'lost'] as const)('ends a swipe when the pointer is %s, as a release', (end) => {
    const { viewport, strip, pageWidth } = renderPager(30);
    gesture(viewport, screen.getByText('App 2'), -Math.round(pageWidth * 0.5), end);
    expect(currentPage()).toBe(1);
    expect(strip.style.transition).not.toBe('none');
    gesture(viewport, screen.getByText('App 16'), 0);
    expect(launched).toEqual(['app16']);
  });

  it('follows the pointer during a swipe and gives way past the first page', () => {
    const { viewport, strip } = renderPager(30);
    fireEvent.pointerDown(screen.getByText('App 0'), { pointerId: 1, button: 0, clientX: 300 });
    fireEvent.pointerMove(viewport, { pointerId: 1, clientX: 340 });
    expect(shiftOf(strip)).toBeCloseTo(14);
    expect(strip.style.transition).toBe('none');
    fireEvent.pointerMove(viewport, { pointerId: 1, clientX: 260 });
    expect(shiftOf(strip)).toBe(-40);
    fireEvent.pointerUp(viewport, { pointerId: 1, clientX: 260 });
    expect(shiftOf(strip)).toBe(0);
  });
});

describe('AppPager: dots, wheel and keyboard', () => {
  it('shows one dot per page and turns to a dot that is clicked', () => {
    const { strip, stride } = renderPager(30);
    const dots = screen.getAllByRole('button', { name: /^Page \d+$/ });
    expect(dots.map((d) => d.getAttribute('aria-label'))).toEqual(['Page 1', 'Page 2']);
    expect(dots.map((d) => d.style.opacity)).toEqual(['0.9', '0.28']);
    fireEvent.click(dots[1]);
    expect(currentPage()).toBe(1);
    expect(shiftOf(strip)).toBe(-stride);
    expect(dots.map((d) => d.style.opacity)).toEqual(['0.28', '0.9']);
  });

  it('turns one page per wheel gesture, at most once per 420 ms', () => {
    vi.useFakeTimers();
    // 75 apps over 4 columns: 4 pages
    const { viewport, pageCount } = renderPager(75);
    expect(pageCount).toBe(4);
    fireEvent.wheel(viewport, { deltaY: 30 });
    act(() => void vi.advanceTimersByTime(200));
    fireEvent.wheel(viewport, { deltaY: 30 });
    expect(currentPage()).toBe(1);
    act(() => void vi.advanceTimersByTime(250));
    fireEvent.wheel(viewport, { deltaY: 8 });
    expect(currentPage()).toBe(1);
    fireEvent.wheel(viewport, { deltaX: 40, deltaY: 5 });
    expect(currentPage()).toBe(2);
    act(() => void vi.advanceTimersByTime(500));
    fireEvent.wheel(viewport, { deltaY: -30 });
    expect(currentPage()).toBe(1);
  });

  it('shows the page of the keyboard selection', () => {
    const { view } = renderPager(30, { selectedIndex: 20 });
    expect(currentPage()).toBe(1);
    view.unmount();
  });
});

describe('AppPager: right to left', () => {
  it('puts the first page at the right end and goes back on a leftward swipe', () => {
    useAppStore.setState({ locale: 'he' });
    const { viewport, strip, stride, pageWidth } = renderPager(30);
    const pages = Array.from(strip.querySelectorAll('[data-pager-page]')).map((p) => p.getAttribute('data-pager-page'));
    expect(pages).toEqual(['1', '0']);
    expect(shiftOf(strip)).toBe(-stride);
    gesture(viewport, screen.getByText('App 2'), Math.round(pageWidth * 0.3));
    expect(currentPage()).toBe(1);
    expect(shiftOf(strip)).toBe(0);
    gesture(viewport, screen.getByText('App 20'), -Math.round(pageWidth * 0.3));
    expect(currentPage()).toBe(0);
    expect((strip.querySelector('[data-pager-page="0"]') as HTMLElement).style.direction).toBe('rtl');
  });
});
