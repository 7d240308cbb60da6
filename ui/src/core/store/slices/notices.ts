// The notices slice: the toasts on screen, each gone after its lifetime.

import type { StateCreator } from 'zustand';
import { randomBase36 } from '../model';
import type { AppState } from '../state';
import { ownSet } from './helpers';

export const TOAST_LIFETIME_MS = 3500;

export interface Toast {
  id: string;
  text: string;
  kind: 'success' | 'info' | 'warning';
  /** A button on the toast (such as "Undo"), offered while it is shown. */
  action?: ToastAction;
}

export interface ToastAction {
  label: string;
  run(): void;
}

export interface NoticesData {
  toasts: Toast[];
}

export interface NoticesActions {
  showToast(text: string, kind?: Toast['kind'], action?: ToastAction): void;
  dismissToast(id: string): void;
}

export type NoticesSlice = NoticesData & NoticesActions;

export function noticesData(): NoticesData {
  return { toasts: [] };
}

export const createNoticesSlice: StateCreator<AppState, [], [], NoticesSlice> = (rawSet) => {
  const set = ownSet<NoticesData>(rawSet);
  const drop = (id: string) => set((s) => (s.toasts.some((t) => t.id === id) ? { toasts: s.toasts.filter((t) => t.id !== id) } : {}));
  return {
    ...noticesData(),
    showToast(text, kind = 'success', action) {
      const id = `t_${Date.now()}_${randomBase36(5)}`;
      set((s) => ({ toasts: [...s.toasts, { id, text, kind, ...(action ? { action } : {}) }] }));
      setTimeout(() => drop(id), TOAST_LIFETIME_MS);
    },
    dismissToast: drop,
  };
};
