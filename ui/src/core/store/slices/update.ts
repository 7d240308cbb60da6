// The update slice: the update found, the versions the user skipped, and the
// update dialog with its download and install.

import type { StateCreator } from 'zustand';
import { CHANGELOG_VERSION, checkForUpdate, downloadPendingUpdate, installDownloadedUpdate } from '../../native/wrappers';
import { isNativeShell } from '../../shell';
import type { AppState } from '../state';
import { ownSet, storedPart } from './helpers';

export interface UpdateProgress {
  phase: string;
  pct: number | null;
  downloaded?: number;
  total?: number | null;
}

export interface UpdateData {
  updateModalOpen: boolean;
  updatePhase: 'notes' | 'downloading' | 'ready' | 'installing';
  updateProgress: UpdateProgress | null;
  /** What the last update step that failed was: the download or the install. */
  updateError: 'download' | 'install' | null;
  availableUpdateVersion: string | null;
  availableUpdateNotes: string | null;
  skippedUpdateVersions: string[];
}

export interface UpdateActions {
  checkForUpdatesNow(): Promise<boolean>;
  openUpdateModal(): void;
  closeUpdateModal(): void;
  startUpdateDownload(): void;
  cancelUpdateDownload(): void;
  installUpdateNow(): Promise<void>;
  skipUpdate(): void;
  /** The update found by a check, or none. */
  setAvailableUpdate(found: { version: string; notes: string | null } | null): void;
}

export type UpdateSlice = UpdateData & UpdateActions;

export function updateData(): UpdateData {
  return {
    ...storedPart(['skippedUpdateVersions'] as const),
    updateModalOpen: false,
    updatePhase: 'notes',
    updateProgress: null,
    updateError: null,
    availableUpdateVersion: null,
    availableUpdateNotes: null,
  };
}

/** Simulated download (outside the shell, or when the real one fails). */
export const SIMULATED_UPDATE_BYTES = 105_172_173;
const SIMULATED_STEP_BYTES = 7_362_052 + 400_000;
const SIMULATED_TICK_MS = 110;
const INSTALL_FAILED_CLOSE_MS = 1400;
/** At most one progress report reaches the store per frame (about 60 a second). */
export const UPDATE_PROGRESS_MIN_MS = 16;

/**
 * Passes progress reports on at most once per `UPDATE_PROGRESS_MIN_MS`; the
 * latest report that arrived in between follows when the interval is over,
 * and `flush` sends a held one at once.
 */
export function progressThrottle<T>(send: (p: T) => void, now: () => number = () => Date.now()) {
  let last = -Infinity;
  let held: { p: T } | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const flush = () => {
    clearTimeout(timer);
    timer = undefined;
    if (!held) return;
    const { p } = held;
    held = null;
    last = now();
    send(p);
  };
  return {
    report(p: T) {
      held = { p };
      const wait = last + UPDATE_PROGRESS_MIN_MS - now();
      if (wait <= 0) flush();
      else if (timer === undefined) timer = setTimeout(flush, wait);
    },
    flush,
  };
}

/** Counts the dialog's steps: a step that finds itself superseded writes nothing. */
let updateGeneration = 0;

/** Test seam: every download or install under way is superseded. */
export function _supersedeUpdateSteps(): void {
  updateGeneration = 0;
  downloadRun = null;
}

// The download running natively. It cannot be stopped: after a Cancel it
// runs on, and the next "Install Update" follows it instead of asking for a
// second one (which the native side refuses as already downloading).
type DownloadRun = { result: ReturnType<typeof downloadPendingUpdate>; onProgress: (p: UpdateProgress) => void };
let downloadRun: DownloadRun | null = null;

function runDownload(onProgress: (p: UpdateProgress) => void): DownloadRun['result'] {
  if (!downloadRun) {
    const run: DownloadRun = { result: null as unknown as DownloadRun['result'], onProgress };
    run.result = downloadPendingUpdate((p) => run.onProgress(p)).finally(() => {
      if (downloadRun === run) downloadRun = null;
    });
    downloadRun = run;
  }
  downloadRun.onProgress = onProgress;
  return downloadRun.result;
}

export const createUpdateSlice: StateCreator<AppState, [], [], UpdateSlice> = (rawSet, get) => {
  const set = ownSet<UpdateData>(rawSet);
  return {
    ...updateData(),
    async checkForUpdatesNow() {
      const found = await checkForUpdate();
      get().setAvailableUpdate(found ?? null);
      return !!found;
    },
    setAvailableUpdate: (found) => set({ availableUpdateVersion: found ? found.version : null, availableUpdateNotes: found ? found.notes : null }),
    openUpdateModal() {
      set({ updateModalOpen: true, updatePhase: 'notes', updateProgress: null, updateError: null });
      if (get().settingsPopupOpen) get().closeSettingsPopup();
    },
    closeUpdateModal() {
      updateGeneration++;
      set({ updateModalOpen: false, updatePhase: 'notes', updateProgress: null, updateError: null });
    },
    startUpdateDownload() {
      const g = ++updateGeneration;
      set({ updatePhase: 'downloading', updateProgress: { phase: 'downloading', pct: null }, updateError: null });
      const progress = progressThrottle<UpdateProgress>((p) => {
        if (updateGeneration === g) set({ updateProgress: p });
      });
      void runDownload(progress.report).then((result) => {
        progress.flush();
        if (updateGeneration !== g) return;
        if (result.kind === 'done') {
          set({ updatePhase: 'ready' });
          return;
        }
        if (result.kind === 'failed') {
          // Inside the shell a failed or refused download is never passed
          // off as done: the dialog shows why and offers to try again.
          console.warn('[update] download failed:', result.reason);
          set({ updatePhase: 'notes', updateProgress: null, updateError: 'download' });
          return;
        }
        // Outside the shell (the browser preview) the download is acted out.
        let count = 0;
        const total = SIMULATED_UPDATE_BYTES;
        const tick = () => {
          if (updateGeneration !== g) return;
          count = Math.min(total, count + SIMULATED_STEP_BYTES);
          set({
            updateProgress: { phase: 'downloading', pct: Math.round((count / total) * 100), downloaded: count, total },
          });
          if (count >= total) set({ updatePhase: 'ready' });
          else setTimeout(tick, SIMULATED_TICK_MS);
        };
        setTimeout(tick, SIMULATED_TICK_MS);
      });
    },
    cancelUpdateDownload() {
      updateGeneration++;
      set({ updatePhase: 'notes', updateProgress: null, updateError: null });
    },
    async installUpdateNow() {
      const g = ++updateGeneration;
      set({ updatePhase: 'installing', updateError: null });
      const result = await installDownloadedUpdate();
      if (result.ok || updateGeneration !== g) return;
      console.warn('[update] install failed:', result.reason);
      if (!isNativeShell()) {
        // The browser preview has nothing to install: the dialog goes away.
        setTimeout(() => {
          if (updateGeneration !== g) return;
          set({ updateModalOpen: false, updatePhase: 'notes', updateProgress: null });
        }, INSTALL_FAILED_CLOSE_MS);
        return;
      }
      // A failed install says so and leaves the dialog ready to try again.
      set({ updatePhase: 'ready', updateError: 'install' });
    },
    skipUpdate() {
      set((s) => {
        const v = s.availableUpdateVersion ?? CHANGELOG_VERSION;
        return {
          skippedUpdateVersions: s.skippedUpdateVersions.includes(v) ? s.skippedUpdateVersions : [...s.skippedUpdateVersions, v],
          updateModalOpen: false,
        };
      });
    },
  };
};
