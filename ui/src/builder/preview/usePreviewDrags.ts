// The preview's drags: a tile dragged within the card to reorder it or out of
// it to remove it, and an app dragged in from the picker. Pointer listeners
// live on the window for the component's lifetime and act only on the
// pointer that started the drag.

import { useCallback, useEffect, useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import { playPop, useAppStore, type AppItem, type FolderRecord, type InsertOptions, type ReorderOptions } from '../../core';
import type { PopupMetrics } from '../../popup/layout';
import { dragBus } from '../picker';
import {
  computeDropTarget,
  groupRows,
  insertionIndex,
  isNoOpTarget,
  nearRect,
  planReorder,
  type DropTarget,
  type Rect,
} from './dropTarget';

export const DRAG_START = 4;
export const OUTSIDE_MARGIN = 12;
export const EDGE_ZONE = 32;
export const EDGE_HOLD_MS = 600;
export const STRUGGLE_MS = 5000;

export interface TileDrag {
  app: AppItem;
  local: number;
  global: number;
  x0: number;
  y0: number;
  pointerId: number;
  started: boolean;
}

export interface Bar {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface PickerDrag {
  app: AppItem;
  x: number;
  y: number;
  append: boolean;
}

export interface DragInputs {
  cardRef: RefObject<HTMLDivElement>;
  gridRef: RefObject<HTMLDivElement>;
  draft: FolderRecord;
  apps: AppItem[];
  m: PopupMetrics;
  cols: number;
  cellH: number;
  autoGrid: boolean;
  paged: boolean;
  pageOffset: number;
  rtl: boolean;
  onReorderApps: (from: number, to: number, options?: ReorderOptions) => void;
  onInsertAppAt: (appId: string, index: number, options?: InsertOptions) => void;
  onRemoveApp: (appId: string) => void;
  /** Turns the page by a user's gesture. */
  turnTo: (page: number) => void;
  puffAt: (x: number, y: number, colour: string) => void;
}

const rectOf = (r: DOMRect): Rect => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });

export function usePreviewDrags(inputs: DragInputs) {
  const { cardRef, gridRef } = inputs;
  const [drag, setDrag] = useState<TileDrag | null>(null);
  const [ghost, setGhost] = useState<{ x: number; y: number } | null>(null);
  const [target, setTarget] = useState<DropTarget | null>(null);
  const [bar, setBar] = useState<Bar | null>(null);
  const [pickerDrag, setPickerDrag] = useState<PickerDrag | null>(null);
  const [struggling, setStruggling] = useState(false);
  const dragRef = useRef<TileDrag | null>(null);
  const swallowClick = useRef(false);
  const edgeTimer = useRef<{ dir: number; timer: ReturnType<typeof setTimeout> } | null>(null);

  // Geometry of the current page's tiles.
  const tileRects = useCallback((): Rect[] => {
    const grid = gridRef.current;
    if (!grid) return [];
    return Array.from(grid.querySelectorAll<HTMLElement>('[data-cell-index]'))
      .filter((el) => el.dataset.hiddenCell === undefined)
      .map((el) => rectOf(el.getBoundingClientRect()));
  }, [gridRef]);

  const cardRect = () => {
    const r = cardRef.current?.getBoundingClientRect();
    return r ? rectOf(r) : null;
  };

  const L = useRef(inputs);
  L.current = inputs;

  const targetAt = (x: number, y: number): DropTarget | null => {
    const { m, cols, autoGrid, rtl } = L.current;
    return computeDropTarget(tileRects(), x, y, { cols, oneColumnList: m.view === 'list' && cols === 1, autoGrid, card: cardRect(), rtl });
  };

  const barFor = (tg: DropTarget): Bar | null => {
    const { m, cols, cellH, rtl } = L.current;
    const grid = gridRef.current;
    const rects = tileRects();
    if (!grid || !rects[tg.cell]) return null;
    const g = grid.getBoundingClientRect();
    const r = rects[tg.cell];
    const scale = g.width / Math.max(1, grid.offsetWidth) || 1;
    const half = m.inner / 2;
    const hFrac = m.view === 'tiles' ? 0.8 : 0.7;
    if (m.view === 'list' && cols === 1) {
      const y = tg.side === 'left' ? r.top - half * scale : r.bottom + half * scale;
      const w = (r.right - r.left) / scale;
      return { left: (r.left - g.left) / scale + w * 0.04, top: (y - g.top) / scale - 1.5, width: w * 0.92, height: 3 };
    }
    // Before a cell: in the gap on its reading start (its left, or its right in right to left).
    const before = (c: Rect) => (rtl ? c.right + half * scale : c.left - half * scale);
    const after = (c: Rect) => (rtl ? c.left - half * scale : c.right + half * scale);
    let x: number;
    const next = rects[tg.cell + 1];
    if (tg.side === 'left') x = before(r);
    else if (next && Math.abs(next.top - r.top) <= 2) x = before(next);
    else x = after(r);
    const tileH = (m.view === 'icons' ? m.tileSize : cellH) * scale;
    const h = tileH * hFrac;
    return { left: (x - g.left) / scale - 1.5, top: (r.top - g.top + (tileH - h) / 2) / scale, width: 3, height: h / scale };
  };

  const clearEdgeTimer = () => {
    if (edgeTimer.current) clearTimeout(edgeTimer.current.timer);
    edgeTimer.current = null;
  };

  // Holding a dragged tile at the card's side edge turns the page after a moment.
  const edgeHold = (x: number) => {
    const card = cardRect();
    if (!card || !L.current.paged) return clearEdgeTimer();
    let dir = 0;
    if (x >= card.left - EDGE_ZONE && x <= card.left + EDGE_ZONE) dir = -1;
    else if (x >= card.right - EDGE_ZONE && x <= card.right + EDGE_ZONE) dir = 1;
    if (L.current.rtl) dir = -dir;
    if (dir === 0) return clearEdgeTimer();
    if (edgeTimer.current?.dir === dir) return;
    clearEdgeTimer();
    edgeTimer.current = {
      dir,
      // One page a hold: the zone stays spent until the pointer leaves it.
      timer: setTimeout(() => L.current.turnTo(useAppStore.getState().previewPage + dir), EDGE_HOLD_MS),
    };
  };

  const fns = useRef({ targetAt, barFor, edgeHold, tileRects });
  fns.current = { targetAt, barFor, edgeHold, tileRects };

  useEffect(() => {
    const onMove = (e: PointerEvent) => {
      const d = dragRef.current;
      if (!d || e.pointerId !== d.pointerId) return;
      if (!d.started) {
        if (Math.hypot(e.clientX - d.x0, e.clientY - d.y0) < DRAG_START) return;
        d.started = true;
        setDrag({ ...d });
      }
      const F = fns.current;
      setGhost({ x: e.clientX, y: e.clientY });
      const tg = F.targetAt(e.clientX, e.clientY);
      const local = d.global - L.current.pageOffset;
      const show = tg && !(local >= 0 && local < L.current.apps.length && isNoOpTarget(tg, local));
      setTarget(tg);
      setBar(show && tg ? F.barFor(tg) : null);
      F.edgeHold(e.clientX);
    };
    const finish = (e: PointerEvent, cancelled: boolean) => {
      const d = dragRef.current;
      if (!d || e.pointerId !== d.pointerId) return;
      dragRef.current = null;
      clearEdgeTimer();
      const I = L.current;
      const F = fns.current;
      if (d.started && !cancelled) {
        swallowClick.current = true;
        setTimeout(() => (swallowClick.current = false), 0);
        const card = cardRef.current?.getBoundingClientRect();
        const inside = card ? nearRect(rectOf(card), e.clientX, e.clientY, OUTSIDE_MARGIN) : false;
        if (inside) {
          const tg = F.targetAt(e.clientX, e.clientY);
          if (tg) {
            const plan = planReorder(tg, {
              from: d.global,
              pageOffset: I.pageOffset,
              appCount: I.apps.length,
              cols: I.cols,
              autoGrid: I.autoGrid,
              paged: I.paged,
              fixedCols: I.autoGrid ? null : parseInt(I.draft.gridCols, 10) || null,
              rows: groupRows(F.tileRects()),
            });
            if (plan) {
              playPop();
              const opts: ReorderOptions = {};
              if (plan.expandCols) opts.expandCols = true;
              if (plan.switchToAutoPreferred !== null && I.m.view === 'icons') opts.switchToAutoPreferred = plan.switchToAutoPreferred;
              I.onReorderApps(plan.from, plan.to, opts);
            }
          }
        } else {
          let px = e.clientX;
          let py = e.clientY;
          if (card) {
            px = Math.max(card.left, Math.min(card.right, px));
            py = Math.max(card.top, Math.min(card.bottom, py));
          }
          I.puffAt(px, py, d.app.bg);
          playPop();
          I.onRemoveApp(d.app.id);
        }
      }
      setDrag(null);
      setGhost(null);
      setTarget(null);
      setBar(null);
      setStruggling(false);
    };
    const onUp = (e: PointerEvent) => finish(e, false);
    const onCancel = (e: PointerEvent) => finish(e, true);
    window.addEventListener('pointermove', onMove);
    window.addEventListener('pointerup', onUp);
    window.addEventListener('pointercancel', onCancel);
    return () => {
      window.removeEventListener('pointermove', onMove);
      window.removeEventListener('pointerup', onUp);
      window.removeEventListener('pointercancel', onCancel);
      clearEdgeTimer();
    };
  }, [cardRef]);

  useEffect(() => {
    if (!drag?.started) return;
    const timer = setTimeout(() => setStruggling(true), STRUGGLE_MS);
    return () => clearTimeout(timer);
  }, [drag?.started]);

  // Drops from the picker.
  useEffect(() => {
    return dragBus.subscribe({
      onMove(app, x, y) {
        const card = cardRef.current?.getBoundingClientRect();
        const over = card ? nearRect(rectOf(card), x, y, 0) : false;
        if (!over) {
          setPickerDrag({ app, x, y, append: false });
          setTarget(null);
          setBar(null);
          return;
        }
        const F = fns.current;
        const tg = F.targetAt(x, y);
        const rects = F.tileRects();
        const append = !tg && (rects.length === 0 || y >= rects[0].top);
        setPickerDrag({ app, x, y, append });
        setTarget(tg);
        setBar(tg ? F.barFor(tg) : null);
      },
      onDrop(app, x, y) {
        const I = L.current;
        const F = fns.current;
        const card = cardRef.current?.getBoundingClientRect();
        if (!card || !nearRect(rectOf(card), x, y, 0)) return;
        const tg = F.targetAt(x, y);
        const rects = F.tileRects();
        if (tg) {
          const opts: InsertOptions = I.paged ? { pinCols: true } : { expandCols: true };
          I.onInsertAppAt(app.id, insertionIndex(tg) + I.pageOffset, opts);
        } else if (rects.length === 0 || y >= rects[0].top) {
          I.onInsertAppAt(app.id, I.pageOffset + rects.length, { pinCols: true });
        }
      },
      onEnd() {
        setPickerDrag(null);
        setTarget(null);
        setBar(null);
      },
    });
  }, [cardRef]);

  const onTileDown = (e: ReactPointerEvent, app: AppItem, local: number) => {
    if (e.button !== 0) return;
    if ((e.target as HTMLElement).closest('button,input')) return;
    dragRef.current = {
      app,
      local,
      global: L.current.pageOffset + local,
      x0: e.clientX,
      y0: e.clientY,
      pointerId: e.pointerId,
      started: false,
    };
  };

  return { drag, ghost, target, bar, pickerDrag, struggling, onTileDown, swallowClick };
}
