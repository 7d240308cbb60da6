// Keeps the real Dock in line with the folders that want to be in it: pins
// new ones (all of them again on a push), unpins the ones that left, marks
// tiles stale when a pinned folder changed without a push, refuses floods of
// new pins, commits each run with one Dock restart, notices tiles removed by
// hand and passes name changes to the tile bundles.

import { emitPinResult, forgetPinFailure } from './outcomes';
import { previewBackgroundUrl, tFor, type AppState, type FolderRecord } from '../../core';
import {
  PIN_FLOOD_LIMIT,
  previewFxTuple,
  tileSignature,
  tileStem,
  type SignatureMap,
} from './signature';

export const SYNC_DEBOUNCE_MS = 300;
export const WATCHDOG_INTERVAL_MS = 4000;
/** No watchdog check this long after a Dock restart: the Dock is still reloading. */
export const WATCHDOG_QUIET_MS = 15_000;
export const WATCHDOG_STRIKES = 2;
/** One native rename once the name has stopped changing for this long. */
export const RENAME_DEBOUNCE_MS = 400;
/** A run whose pins failed is repeated after this long. */
export const PIN_RETRY_MS = 15_000;

export type PinOutcome = { kind: 'pinned'; path: string } | { kind: 'skipped' } | { kind: 'failed'; reason?: string };

export interface DockSyncDeps {
  getState(): AppState;
  setState(patch: Partial<AppState> | ((s: AppState) => Partial<AppState>)): void;
  bakeAndPin(folder: FolderRecord, restart: boolean): Promise<PinOutcome>;
  /** False when the tile could not be taken out of the Dock. */
  unpin(id: string, restart: boolean): Promise<boolean>;
  restartDock(): Promise<void>;
  /** The tile stems in the Dock, null when the list could not be read. */
  pinnedStems(): Promise<string[] | null>;
  renameTile(id: string, name: string): Promise<void>;
  loadSignatures(): SignatureMap;
  saveSignatures(map: SignatureMap): boolean;
  now?(): number;
}

type Timer = ReturnType<typeof setTimeout>;

export class DockSyncEngine {
  private sigs: SignatureMap = new Map();
  private busy = false;
  private queued = false;
  private carriedPush = 0;
  private lastPush = 0;
  private lastRestart = 0;
  private timer: Timer | null = null;
  private retryTimer: Timer | null = null;
  private watchdog: ReturnType<typeof setInterval> | null = null;
  private stopped = true;
  private readonly misses = new Map<string, number>();
  private readonly seenNames = new Map<string, string>();
  private readonly tileNames = new Map<string, string>();
  private readonly renameTimers = new Map<string, Timer>();
  /** Folders whose last pin failed: told once, never adopted, tried again. */
  private readonly failedPins = new Set<string>();

  constructor(private readonly deps: DockSyncDeps) {}

  private now(): number {
    return this.deps.now ? this.deps.now() : Date.now();
  }

  /** Loads the signature map, starts the watchdog and schedules a first run. */
  start(): void {
    this.stopped = false;
    this.sigs = this.deps.loadSignatures();
    this.busy = false;
    this.queued = false;
    this.lastPush = 0;
    this.lastRestart = 0;
    this.watchdog = setInterval(() => void this.check(), WATCHDOG_INTERVAL_MS);
    this.watchNames(this.deps.getState().folders);
    this.schedule();
  }

  /** Cancels what is pending; a run in progress finishes, waiting renames go out now. */
  stop(): void {
    this.stopped = true;
    if (this.timer) clearTimeout(this.timer);
    if (this.retryTimer) clearTimeout(this.retryTimer);
    if (this.watchdog) clearInterval(this.watchdog);
    this.timer = this.retryTimer = this.watchdog = null;
    for (const id of [...this.renameTimers.keys()]) this.sendRename(id);
  }

  /** The signature map as it stands (tests and diagnostics). */
  signatures(): ReadonlyMap<string, string> {
    return this.sigs;
  }

  /** A change that may need a run: one run 300 ms after the last of a burst. */
  schedule(delay = SYNC_DEBOUNCE_MS): void {
    if (this.stopped) return;
    if (this.timer) clearTimeout(this.timer);
    const push = this.deps.getState().dockPushSeq;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.fire(push);
    }, delay);
  }

  private fire(push: number): void {
    // The newest push value wins: a push that arrives during a run is done
    // by the run queued behind it.
    this.carriedPush = push;
    if (this.busy) {
      this.queued = true;
      return;
    }
    void this.loop();
  }

  private async loop(): Promise<void> {
    this.busy = true;
    try {
      do {
        this.queued = false;
        try {
          await this.runOnce(this.carriedPush);
        } catch (e) {
          console.error('[dock] sync run failed', e);
        }
      } while (this.queued && !this.stopped);
    } finally {
      this.busy = false;
    }
  }

  private save(): void {
    this.deps.saveSignatures(this.sigs);
  }

  private async runOnce(carried: number): Promise<void> {
    const { deps } = this;
    const s = deps.getState();
    if (s.nativeApps === null) return;
    const pushed = carried !== this.lastPush;
    this.lastPush = carried;

    const wanted = new Map<string, FolderRecord>();
    for (const f of s.folders) if (f.inDock) wanted.set(f.id, f);
    if (s.draftFolder?.inDock) wanted.set(s.draftFolder.id, s.draftFolder);
    for (const id of [...this.failedPins]) {
      if (wanted.has(id)) continue;
      this.failedPins.delete(id);
      forgetPinFailure(id);
    }

    let stale = false;
    const bg = previewBackgroundUrl(s);
    const look = previewFxTuple(s);
    let newIds = [...wanted.keys()].filter((id) => !this.sigs.has(id));

    // Tiles that the Dock still shows although the map lost them (cleared
    // storage) are taken as pinned, not counted as new pins.
    if (newIds.length > 0) {
      const stems = await deps.pinnedStems();
      if (stems) {
        const listed = new Set(stems);
        const adopted = newIds.filter((id) => !this.failedPins.has(id) && listed.has(tileStem(id)));
        for (const id of adopted) this.sigs.set(id, tileSignature(wanted.get(id)!, bg, look));
        if (adopted.length > 0) {
          console.log(`[dock] adopted ${adopted.length} tile(s) already in the Dock: ${adopted.join(', ')}`);
          this.save();
          newIds = newIds.filter((id) => !this.sigs.has(id));
        }
      }
    }

    if (newIds.length > PIN_FLOOD_LIMIT) {
      const n = newIds.length;
      console.error(
        `[dock] FLOOD GUARD: ${n} new pins requested in one batch (max ${PIN_FLOOD_LIMIT}) — refusing all, reverting inDock`,
      );
      const refused = new Set(newIds);
      deps.setState((st) => ({
        folders: st.folders.map((f) => (refused.has(f.id) && f.inDock ? { ...f, inDock: false } : f)),
        ...(st.draftFolder && refused.has(st.draftFolder.id) ? { draftFolder: { ...st.draftFolder, inDock: false } } : {}),
      }));
      const st = deps.getState();
      st.showToast(tFor(st.locale, 'toast.pinFloodBlocked', { n }), 'warning');
      for (const id of newIds) wanted.delete(id);
    }

    let changes = 0;
    let failed = 0;
    let unpinFailed = 0;
    for (const [id, folder] of wanted) {
      const sig = tileSignature(folder, bg, look);
      const entry = this.sigs.get(id);
      if (!pushed && entry === sig) continue;
      if (entry === undefined || pushed) {
        const out = await deps.bakeAndPin(folder, false);
        if (out.kind === 'failed') {
          failed++;
          const reason = out.reason || 'unknown error';
          emitPinResult({ id, ok: false, reason });
          console.warn(`[dock] pin failed for ${id} — trying again on the next run`);
          if (!this.failedPins.has(id)) {
            this.failedPins.add(id);
            const st = deps.getState();
            st.showToast(tFor(st.locale, 'toast.pinFailed', { name: folder.name || 'Folder', reason }), 'warning');
          }
          continue;
        }
        this.failedPins.delete(id);
        if (out.kind === 'pinned') changes++;
        // A folder newly in the Dock is announced once its tile exists.
        if (entry === undefined) {
          const st = deps.getState();
          st.showToast(tFor(st.locale, 'toast.pinned', { name: folder.name || 'Folder' }));
        }
        emitPinResult({ id, ok: true });
        this.sigs.set(id, sig);
        this.save();
      } else {
        stale = true;
      }
    }

    for (const id of [...this.sigs.keys()]) {
      if (wanted.has(id)) continue;
      if (await deps.unpin(id, false)) {
        changes++;
        this.sigs.delete(id);
        this.save();
      } else {
        unpinFailed++;
        console.warn(`[dock] unpin failed for ${id} — keeping its entry to try again`);
      }
    }

    if (changes > 0) {
      if (changes > 1) console.log(`[dock] committing ${changes} tile changes in one restart`);
      const t = this.now();
      await deps.restartDock();
      this.lastRestart = this.now();
      console.debug(`[dock] Dock restarted in ${this.lastRestart - t} ms`);
    }

    // A folder whose pin failed has no current tile: the builder offers a refresh.
    if (failed > 0) stale = true;
    if (failed > 0 || unpinFailed > 0) {
      if (!this.stopped) {
        if (this.retryTimer) clearTimeout(this.retryTimer);
        this.retryTimer = setTimeout(() => {
          this.retryTimer = null;
          if (!this.stopped) this.fire(this.deps.getState().dockPushSeq);
        }, PIN_RETRY_MS);
      }
    }
    if (deps.getState().dockTileStale !== stale) {
      console.log(`[dock] tile stale=${stale}`);
      deps.setState({ dockTileStale: stale });
    }
  }

  /** One watchdog check: tiles missing from the Dock twice in a row leave it in the store too. */
  async check(): Promise<void> {
    if (this.stopped || this.busy || this.sigs.size === 0) return;
    if (this.now() - this.lastRestart < WATCHDOG_QUIET_MS) return;
    this.busy = true;
    try {
      const stems = await this.deps.pinnedStems();
      if (stems === null) return;
      if (this.stopped || this.now() - this.lastRestart < WATCHDOG_QUIET_MS) return;
      if (stems.length === 0) {
        console.warn(`[dock] stems read returned EMPTY while ${this.sigs.size} pinned — counting as a strike only`);
      }
      const listed = new Set(stems);
      for (const id of [...this.sigs.keys()]) {
        if (listed.has(tileStem(id))) {
          this.misses.delete(id);
          continue;
        }
        const n = (this.misses.get(id) ?? 0) + 1;
        this.misses.set(id, n);
        console.warn(`[dock] tile ${id} missing from Dock (strike ${n}/${WATCHDOG_STRIKES}; stems=${JSON.stringify(stems)})`);
        if (n < WATCHDOG_STRIKES) continue;
        this.misses.delete(id);
        console.warn(`[dock] tile removed externally id=${id} — unpinning folder`);
        // Its Dock entry is gone already; the unpin removes the bundle. When
        // it fails the entry stays and the next run tries again.
        if (await this.deps.unpin(id, false)) {
          this.sigs.delete(id);
          this.save();
        }
        const s = this.deps.getState();
        if (s.folders.some((f) => f.id === id && f.inDock)) s.unpinFolder(id);
        const d = this.deps.getState().draftFolder;
        if (d && d.id === id && d.inDock) this.deps.setState({ draftFolder: { ...d, inDock: false } });
      }
    } finally {
      this.busy = false;
      if (this.queued && !this.stopped) void this.loop();
    }
  }

  /** Name changes of folders in the Dock go to their tiles once typing stops. */
  watchNames(folders: readonly FolderRecord[]): void {
    const visited = new Set<string>();
    for (const f of folders) {
      if (f.inDock === false) continue;
      const name = f.name ?? '';
      visited.add(f.id);
      const before = this.seenNames.get(f.id);
      this.seenNames.set(f.id, name);
      if (before === undefined) {
        this.tileNames.set(f.id, name);
        continue;
      }
      if (before === name) continue;
      const t = this.renameTimers.get(f.id);
      if (t) clearTimeout(t);
      this.renameTimers.set(
        f.id,
        setTimeout(() => this.sendRename(f.id), RENAME_DEBOUNCE_MS),
      );
    }
    for (const id of [...this.seenNames.keys()]) {
      if (visited.has(id)) continue;
      this.seenNames.delete(id);
      this.tileNames.delete(id);
      const t = this.renameTimers.get(id);
      if (t) clearTimeout(t);
      this.renameTimers.delete(id);
    }
  }

  private sendRename(id: string): void {
    const t = this.renameTimers.get(id);
    if (t) clearTimeout(t);
    this.renameTimers.delete(id);
    const name = this.seenNames.get(id);
    if (name === undefined || name === this.tileNames.get(id)) return;
    this.tileNames.set(id, name);
    void this.deps.renameTile(id, name || 'Folder').catch(() => undefined);
  }
}

type StoreSubscribe = (listener: (s: AppState, prev: AppState) => void) => () => void;

/** Store fields whose change may need a sync run. */
const SYNC_FIELDS = [
  'folders',
  'draftFolder',
  'dockPushSeq',
  'nativeApps',
  'previewBgTint',
  'previewBgOffsetX',
  'previewBgBlur',
  'previewLightDirX',
  'previewLightDirY',
] as const;

/** Feeds store changes to the engine; answers the unsubscribe function. */
export function connectDockSync(engine: DockSyncEngine, subscribe: StoreSubscribe): () => void {
  return subscribe((s, prev) => {
    if (SYNC_FIELDS.some((k) => s[k] !== prev[k])) engine.schedule();
    if (s.folders !== prev.folders) engine.watchNames(s.folders);
  });
}
