// The folder card's effects, one hook per concern: the fade-in, the
// measurement the window is sized by, the keyboard ring, the flash after an
// edit, the background's motion and the drag of a detached popup. Each
// removes what it added when the card unmounts.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type MutableRefObject, type PointerEvent as ReactPointerEvent } from 'react';
import type { AppItem, FolderRecord } from '../../core';
import { GLASS_MATTE_ZOOM } from '../../glass';
import { RING_FADE_MS, RING_IDLE_MS, cardKey, isEditableTarget } from './keys';
import { maxShift, motionZoom, parallaxShift, stepMotion, type Motion } from './motion';

export interface DetachedWindow {
  scaleFactor(): Promise<number>;
  outerPosition(): Promise<{ x: number; y: number }>;
  setPosition(x: number, y: number): Promise<unknown>;
  /** Calls back with each new position (physical pixels); answers the unlisten. */
  onMoved(cb: (p: { x: number; y: number }) => void): Promise<() => void>;
}

/** Tells the cards of each entrance (a reveal of the popup) without drawing them again. */
export interface Entrances {
  /** Calls `fn` at each entrance from now on; answers the unlisten. */
  listen(fn: () => void): () => void;
  tell(): void;
}

export function createEntrances(): Entrances {
  const fns = new Set<() => void>();
  return {
    listen(fn) {
      fns.add(fn);
      return () => void fns.delete(fn);
    },
    tell() {
      for (const fn of [...fns]) fn();
    },
  };
}

/** Whether the card has faded in (a moment after it mounts); shown from the start without `fade`. */
export function useFadeIn(fade = true): boolean {
  const [shown, setShown] = useState(!fade);
  useEffect(() => {
    if (shown) return;
    const id = setTimeout(() => setShown(true), 10);
    return () => clearTimeout(id);
  }, []); // eslint-disable-line react-hooks/exhaustive-deps
  return shown;
}

/**
 * Measures the card (unzoomed) for the host each time the folder, the
 * corner or `measureKey` changes, when it becomes active and whenever it
 * resizes; a card not laid out yet is looked at again on the next frame.
 * An inactive card (kept hidden) is not measured; one that shows again with
 * the folder and corner it was last measured with is given that size at
 * once, without laying the page out for it, and the resize it makes in the
 * next layout (from hidden to shown) measures it again.
 */
export function useCardMeasure(
  cardRef: MutableRefObject<HTMLDivElement | null>,
  folder: FolderRecord,
  radius: number,
  scale: number,
  onMeasure: ((w: number, h: number, radius: number) => void) | undefined,
  active = true,
  measureKey?: unknown,
): void {
  const measureRef = useRef(active ? onMeasure : undefined);
  measureRef.current = active ? onMeasure : undefined;
  const scaleRef = useRef(scale);
  scaleRef.current = scale;
  const retry = useRef(0);
  const folderRef = useRef(folder);
  folderRef.current = folder;
  const last = useRef<{ folder: FolderRecord; radius: number; w: number; h: number } | null>(null);
  const measure = useCallback(() => {
    const el = cardRef.current;
    if (!el || !measureRef.current) return;
    // The card is drawn zoomed by the scale; the host wants its own size.
    const r = el.getBoundingClientRect();
    const k = scaleRef.current > 0 ? scaleRef.current : 1;
    const w = r.width / k;
    const h = r.height / k;
    if (w > 0 && h > 0) {
      last.current = { folder: folderRef.current, radius, w, h };
      measureRef.current(w, h, radius);
      return;
    }
    // Not laid out yet (a window that is still hidden): look again next frame.
    if (retry.current) return;
    retry.current = requestAnimationFrame(() => {
      retry.current = 0;
      measureRef.current && cardRef.current && measureAgain.current();
    });
  }, [radius, cardRef]);
  const measureAgain = useRef(measure);
  measureAgain.current = measure;
  useEffect(() => () => cancelAnimationFrame(retry.current), []);
  const wasActive = useRef(active);
  useLayoutEffect(() => {
    const resumed = active && !wasActive.current;
    wasActive.current = active;
    const known = last.current;
    if (resumed && known && known.folder === folder && known.radius === radius && measureRef.current) {
      measureRef.current(known.w, known.h, radius);
      return;
    }
    measure();
  }, [folder, radius, measure, active, measureKey]);
  useEffect(() => {
    const el = cardRef.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => measure());
    ro.observe(el);
    return () => ro.disconnect();
  }, [measure, cardRef]);
}

export interface KeyRing {
  /** The application the ring is on, -1 for none. */
  selected: number;
  shown: boolean;
  fading: boolean;
}

/**
 * The keyboard on the card: arrows move a ring over the applications (it
 * fades after a rest), Return launches the one under it, Escape closes.
 * Keys typed into a field, and every key while editing, are left alone.
 */
export function useKeyRing(input: {
  apps: AppItem[];
  cols: number;
  rtl: boolean;
  editing: boolean;
  onClose: () => void;
  onLaunchApp: (app: AppItem) => void;
  /** False for a card kept hidden: it leaves every key alone. */
  active?: boolean;
}): KeyRing {
  const { apps, cols, rtl, editing, onClose, onLaunchApp, active = true } = input;
  const [selected, setSelected] = useState(-1);
  const [ringShown, setRingShown] = useState(false);
  const [ringFading, setRingFading] = useState(false);
  const ringTimers = useRef<ReturnType<typeof setTimeout>[]>([]);
  const keyState = useRef({ selected, count: apps.length, cols, rtl, apps, onClose, onLaunchApp, editing, active });
  keyState.current = { selected, count: apps.length, cols, rtl, apps, onClose, onLaunchApp, editing, active };
  useEffect(() => {
    const clearTimers = () => {
      for (const id of ringTimers.current) clearTimeout(id);
      ringTimers.current = [];
    };
    const onKey = (e: KeyboardEvent) => {
      // Keys typed into a field (the rename of quick edit) are the field's.
      if (isEditableTarget(e.target)) return;
      const k = keyState.current;
      // Quick edit answers its own keys: Escape ends it, and nothing launches.
      if (k.editing || !k.active) return;
      const action = cardKey(e.key, k.selected, k.count, k.cols, k.rtl);
      if (action.kind === 'none') return;
      e.preventDefault();
      if (action.kind === 'close') {
        k.onClose();
        return;
      }
      setRingShown(true);
      setRingFading(false);
      clearTimers();
      ringTimers.current.push(
        setTimeout(() => {
          setRingFading(true);
          ringTimers.current.push(
            setTimeout(() => {
              setSelected(-1);
              setRingShown(false);
              setRingFading(false);
            }, RING_FADE_MS),
          );
        }, RING_IDLE_MS),
      );
      if (action.kind === 'move') setSelected(action.index);
      else {
        const app = k.apps[action.index];
        if (app) k.onLaunchApp(app);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keydown', onKey);
      clearTimers();
    };
  }, []);
  useEffect(() => {
    if (selected >= apps.length) setSelected(apps.length > 0 ? apps.length - 1 : -1);
  }, [apps.length, selected]);
  return useMemo(() => ({ selected, shown: ringShown, fading: ringFading }), [selected, ringShown, ringFading]);
}

/**
 * Counts the card's flashes: one when quick edit ends, one when the folder
 * is detached. A card kept hidden answers 0, and a flash played before it
 * was hidden is not played again when it shows.
 */
export function useCardFlash(editing: boolean, detached: boolean, active = true): number {
  const [flash, setFlash] = useState(0);
  const [parkedAt, setParkedAt] = useState(0);
  if (!active && parkedAt !== flash) setParkedAt(flash);
  const prevEditing = useRef(editing);
  const prevDetached = useRef(detached);
  useEffect(() => {
    if (prevEditing.current && !editing) setFlash((n) => n + 1);
    prevEditing.current = editing;
  }, [editing]);
  useEffect(() => {
    if (detached && !prevDetached.current) setFlash((n) => n + 1);
    prevDetached.current = detached;
  }, [detached]);
  return active && flash > parkedAt ? flash : 0;
}

/**
 * The picture behind the glass: zoomed in, shifted with the pointer
 * (parallax) and zoomed a little more while editing. Answers the eased
 * motion the glass reads on each frame.
 */
export function useBackgroundMotion(
  cardRef: MutableRefObject<HTMLDivElement | null>,
  input: {
    parallaxStrength: number;
    parallaxDirection: 'vertical' | 'horizontal' | 'all';
    parallaxInvert: boolean;
    matte: number;
    reducedMotion: boolean;
    liveBackdrop: boolean;
    editing: boolean;
    entrances: Entrances | null;
    /** False for a card kept hidden: the pointer does not move it. */
    active?: boolean;
  },
): MutableRefObject<Motion> {
  const { parallaxStrength, parallaxDirection, parallaxInvert, matte, reducedMotion, liveBackdrop, editing, entrances, active = true } = input;
  const { strength, zoom } = motionZoom({
    parallaxStrength,
    matte,
    matteZoom: GLASS_MATTE_ZOOM,
    reducedMotion,
    liveBackdrop,
  });
  const motionRef = useRef<Motion>({ scale: zoom, shiftX: 0, shiftY: 0 });
  const targetRef = useRef<Motion>({ scale: zoom, shiftX: 0, shiftY: 0 });
  const motionInputs = useRef({ zoom, strength, reducedMotion, editing, liveBackdrop, parallaxDirection, parallaxInvert, active });
  motionInputs.current = { zoom, strength, reducedMotion, editing, liveBackdrop, parallaxDirection, parallaxInvert, active };
  // Starts the easing loop when it rests; set by the loop's effect below.
  const wakeMotion = useRef<() => void>(() => {});
  // Each entrance starts the picture from the resting zoom again (a card kept hidden has none).
  useEffect(
    () =>
      entrances?.listen(() => {
        if (!motionInputs.current.active) return;
        motionRef.current = { ...motionRef.current, scale: motionInputs.current.zoom };
        wakeMotion.current();
      }),
    [entrances],
  );
  useEffect(() => {
    targetRef.current = {
      ...targetRef.current,
      scale: zoom + (editing && !reducedMotion && !liveBackdrop ? 0.1 : 0),
    };
    wakeMotion.current();
  }, [zoom, editing, reducedMotion, liveBackdrop]);
  useEffect(() => {
    // Eases toward the target on animation frames and rests once there: an
    // idle popup asks for no frames. A new target wakes it.
    let id = 0;
    const tick = () => {
      const next = stepMotion(motionRef.current, targetRef.current);
      const moving = next !== motionRef.current;
      motionRef.current = next;
      id = moving ? requestAnimationFrame(tick) : 0;
    };
    const wake = () => {
      if (!id) id = requestAnimationFrame(tick);
    };
    wakeMotion.current = wake;
    wake();
    const onMove = (e: PointerEvent) => {
      const mi = motionInputs.current;
      if (!mi.active || mi.reducedMotion || mi.editing || mi.liveBackdrop || maxShift(mi.zoom) <= 0) return;
      const ww = window.innerWidth || 1;
      const wh = window.innerHeight || 1;
      const card = cardRef.current?.getBoundingClientRect();
      const shift = parallaxShift({
        nx: (e.clientX - ww / 2) / (ww / 2),
        ny: (e.clientY - wh / 2) / (wh / 2),
        zoom: mi.zoom,
        strength: mi.strength,
        cardW: card?.width ?? 300,
        cardH: card?.height ?? 300,
        winW: ww,
        winH: wh,
        direction: mi.parallaxDirection,
        invert: mi.parallaxInvert,
      });
      targetRef.current = { ...targetRef.current, ...shift };
      wake();
    };
    const onLeave = () => {
      targetRef.current = { ...targetRef.current, shiftX: 0, shiftY: 0 };
      wake();
    };
    window.addEventListener('pointermove', onMove);
    document.documentElement.addEventListener('pointerleave', onLeave);
    return () => {
      cancelAnimationFrame(id);
      id = 0;
      wakeMotion.current = () => {};
      window.removeEventListener('pointermove', onMove);
      document.documentElement.removeEventListener('pointerleave', onLeave);
    };
  }, []); // eslint-disable-line react-hooks/exhaustive-deps
  return motionRef;
}

const NO_DRAG = 'button, a, input, textarea, select, [role="menuitem"], [data-app-cell]';

type DragHandler = (e: ReactPointerEvent<HTMLDivElement>) => void;

export interface DetachedDrag {
  onPointerDown: DragHandler;
  onPointerMove: DragHandler;
  onPointerUp: DragHandler;
  onPointerCancel: DragHandler;
  onLostPointerCapture: DragHandler;
}

/**
 * A detached popup is moved by dragging its card; the window's place is
 * followed and told to the host 280 ms after it stops moving.
 */
export function useDetachedDrag(
  detached: boolean,
  detachedWindow: DetachedWindow | null,
  onFloatMoved: ((x: number, y: number) => void) | undefined,
): DetachedDrag {
  const winRef = useRef({ scale: 1, x: 0, y: 0 });
  const dragRef = useRef<{ id: number; sx: number; sy: number; wx: number; wy: number; raf: number; nx: number; ny: number } | null>(null);
  const floatRef = useRef(onFloatMoved);
  floatRef.current = onFloatMoved;
  useEffect(() => {
    if (!detached || !detachedWindow) return;
    let live = true;
    let timer: ReturnType<typeof setTimeout> | null = null;
    let unlisten: (() => void) | null = null;
    (async () => {
      try {
        const sf = await detachedWindow.scaleFactor();
        const pos = await detachedWindow.outerPosition();
        if (!live) return;
        const k = sf > 0 ? sf : 1;
        winRef.current = { scale: k, x: pos.x / k, y: pos.y / k };
      } catch {
        winRef.current = { scale: 1, x: 0, y: 0 };
      }
      try {
        const un = await detachedWindow.onMoved((p) => {
          const k = winRef.current.scale;
          winRef.current = { ...winRef.current, x: p.x / k, y: p.y / k };
          if (timer) clearTimeout(timer);
          timer = setTimeout(() => floatRef.current?.(winRef.current.x, winRef.current.y), 280);
        });
        if (live) unlisten = un;
        else un();
      } catch {
        /* no move events: the place is not remembered */
      }
    })();
    return () => {
      live = false;
      if (timer) clearTimeout(timer);
      unlisten?.();
    };
  }, [detached, detachedWindow]);

  const onPointerDown: DragHandler = (e) => {
    if (!detached || !detachedWindow || e.button !== 0) return;
    if ((e.target as Element).closest?.(NO_DRAG)) return;
    try {
      e.currentTarget.setPointerCapture(e.pointerId);
    } catch {
      /* the drag still follows the card's own moves */
    }
    dragRef.current = { id: e.pointerId, sx: e.screenX, sy: e.screenY, wx: winRef.current.x, wy: winRef.current.y, raf: 0, nx: 0, ny: 0 };
  };
  const onPointerMove: DragHandler = (e) => {
    const d = dragRef.current;
    if (!d || d.id !== e.pointerId || !detachedWindow) return;
    d.nx = d.wx + (e.screenX - d.sx);
    d.ny = d.wy + (e.screenY - d.sy);
    if (d.raf) return;
    d.raf = requestAnimationFrame(() => {
      d.raf = 0;
      detachedWindow.setPosition(d.nx, d.ny)?.catch?.(() => undefined);
    });
  };
  const endDrag: DragHandler = (e) => {
    const d = dragRef.current;
    if (!d || d.id !== e.pointerId) return;
    dragRef.current = null;
  };
  return { onPointerDown, onPointerMove, onPointerUp: endDrag, onPointerCancel: endDrag, onLostPointerCapture: endDrag };
}
