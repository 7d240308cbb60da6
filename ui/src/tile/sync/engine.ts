// Keeps the real Dock in line with the folders that want to be in it: pins
// new ones (and, on a push, every one whose tile no longer matches it),
// unpins the ones that left, marks tiles stale when a pinned folder changed
// without a push, tries failed pins and unpins again with a growing wait,
// refuses floods of new pins, commits each run with one Dock restart, notices
// tiles removed by hand and passes name changes to the tile bundles.

import { emitPinResult, forgetPinFailure } from './outcomes';
import { previewBackgroundUrl, tFor, type AppState, type FolderRecord } from '../../core';
import {
  PIN_FLOOD_LIMIT,
  previewFxTuple,
  tileSignature,
  tileStem,
  type SignatureMap,
} from './signature';

const SYNC_DEBOUNCE_MS = 300;
export const WATCHDOG_INTERVAL_MS = 4000;
/** No watchdog check this long after a Dock restart: the Dock is still reloading. */
export const WATCHDOG_QUIET_MS = 15_000;
const WATCHDOG_STRIKES = 2;
/** One native rename once the name has stopped changing for this long. */
export const RENAME_DEBOUNCE_MS = 400;
/** A failed pin or unpin is tried again after this long, twice as long after each further failure. */
export const PIN_RETRY_MS = 15_000;
const PIN_RETRY_MAX_MS = 15 * 60_000;
/** After this many failures in a row a folder waits for the user's next push. */
const PIN_MAX_FAILURES = 5;
/**
 * Signature entry of a tile found in the Dock without a record of what it
 * shows: it never equals a folder's signature, so the tile counts as stale.
 */
export const ADOPTED_SIGNATURE = 'adopted';
/** Signature entry of a tile drawn while some of its app icons were missing. */
export const INCOMPLETE_SIGNATURE = 'incomplete';
/**
 * A tile whose pin failed, kept for its folder once it leaves the Dock: an
 * answer that came too late may hide a pin that went through, so the tile is
 * taken out as any other (taking out a tile that never came costs nothing).
 */
export const UNCONFIRMED_SIGNATURE = 'unconfirmed';

/** The wait before the next try after `failures` failures in a row. */
export function retryDelay(failures: number): number {
  return Math.min(PIN_RETRY_MS * 2 ** Math.max(0, failures - 1), PIN_RETRY_MAX_MS);
}

/** `complete` false: pinned, but drawn while some app icons were missing. */
export type PinOutcome = { kind: 'pinned'; path: string; complete?: boolean } | { kind: 'skipped' } | { kind: 'failed'; reason?: string };

/** A pin or unpin that failed and waits for its next try. */
interface Retry {
  failures: number;
  /** Not tried again before this time (ms since the epoch). */
  dueAt: number;
  /** Given up until the user's next push. */
  gaveUp: boolean;
  /** The tile is in the Dock but was drawn while app icons were missing: retried without a word. */
  quiet?: boolean;
}

export interface DockSyncDeps {
  getState(): AppState;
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
  /** Whether the pending run answers a push (it runs at once). */
  private timerForPush = false;
  private retryTimer: Timer | null = null;
  private watchdog: ReturnType<typeof setInterval> | null = null;
  private stopped = true;
  private readonly misses = new Map<string, number>();
  private readonly seenNames = new Map<string, string>();
  private readonly tileNames = new Map<string, string>();
  private readonly renameTimers = new Map<string, Timer>();
  /** Folders whose last pin failed: not new pins, never adopted, tried again later. */
  private readonly pinRetries = new Map<string, Retry>();
  /** Tiles whose unpin failed, tried again later. */
  private readonly unpinRetries = new Map<string, Retry>();
  /** The last name seen for each folder, for messages about tiles whose folder is gone. */
  private readonly names = new Map<string, string>();
  private checking = false;
  /** Counts started sync runs, so that a watchdog check can tell one came between. */
  private runEpoch = 0;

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
    this.timerForPush = false;
    for (const id of [...this.renameTimers.keys()]) this.sendRename(id);
  }

  /** The signature map as it stands (tests and diagnostics). */
  signatures(): ReadonlyMap<string, string> {
    return this.sigs;
  }

  /**
   * A change that may need a run: one run 300 ms after the last of a burst.
   * A push (`forPush`) is the user waiting for the Dock: its run starts at
   * once, and changes right behind it are read by that run rather than
   * holding it back.
   */
  schedule(delay = SYNC_DEBOUNCE_MS, forPush = false): void {
    if (this.stopped) return;
    if (this.timer && this.timerForPush) return;
    if (this.timer) clearTimeout(this.timer);
    this.timerForPush = forPush;
    this.timer = setTimeout(
      () => {
        this.timer = null;
        this.timerForPush = false;
        // The newest push value wins, read when the run starts.
        this.fire(this.deps.getState().dockPushSeq);
      },
      forPush ? 0 : delay,
    );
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

  /** Every write or removal of an entry starts the tile's watchdog count afresh. */
  private setSig(id: string, sig: string): void {
    this.sigs.set(id, sig);
    this.misses.delete(id);
  }

  private deleteSig(id: string): void {
    this.sigs.delete(id);
    this.misses.delete(id);
  }

  private toast(key: string, vars: Record<string, string | number>, kind: 'success' | 'info' | 'warning' = 'success'): void {
    const st = this.deps.getState();
    st.showToast(tFor(st.locale, key, vars), kind);
  }

  /** One more failure: when to try again, or a give-up until the next push. */
  private failed(retries: Map<string, Retry>, id: string): Retry {
    const r = retries.get(id) ?? { failures: 0, dueAt: 0, gaveUp: false };
    r.failures++;
    r.gaveUp = r.failures >= PIN_MAX_FAILURES;
    r.dueAt = this.now() + retryDelay(r.failures);
    retries.set(id, r);
    return r;
  }

  private due(r: Retry | undefined): boolean {
    return !!r && !r.gaveUp && this.now() >= r.dueAt;
  }

  /** The next try of a failed pin or unpin fires a run by itself. */
  private scheduleRetry(): void {
    if (this.retryTimer) clearTimeout(this.retryTimer);
    this.retryTimer = null;
    if (this.stopped) return;
    let next = Infinity;
    for (const r of [...this.pinRetries.values(), ...this.unpinRetries.values()]) if (!r.gaveUp) next = Math.min(next, r.dueAt);
    if (next === Infinity) return;
    this.retryTimer = setTimeout(() => {
      this.retryTimer = null;
      if (!this.stopped) this.fire(this.deps.getState().dockPushSeq);
    }, Math.max(0, next - this.now()));
  }

  private async runOnce(carried: number): Promise<void> {
    const { deps } = this;
    const s = deps.getState();
    // Before the stored library is read the store holds no folders: a run
    // then would take every tile out of the Dock (and count the folders that
    // arrive next as a flood of new pins).
    if (s.nativeApps === null || !s._hasHydrated) return;
    this.runEpoch++;
    const runAt = this.now();
    const pushed = carried !== this.lastPush;
    this.lastPush = carried;

    const wanted = new Map<string, FolderRecord>();
    for (const f of s.folders) if (f.inDock) wanted.set(f.id, f);
    if (s.draftFolder?.inDock) wanted.set(s.draftFolder.id, s.draftFolder);
    for (const [id, f] of wanted) this.names.set(id, f.name || 'Folder');
    for (const id of [...this.pinRetries.keys()]) {
      if (wanted.has(id)) continue;
      this.pinRetries.delete(id);
      forgetPinFailure(id);
      if (!this.sigs.has(id)) {
        this.setSig(id, UNCONFIRMED_SIGNATURE);
        this.save();
      }
    }
    for (const id of [...this.unpinRetries.keys()]) if (wanted.has(id)) this.unpinRetries.delete(id);
    // A push is the user asking again: whatever failed is tried now, from a clean count.
    if (pushed) {
      for (const r of [...this.pinRetries.values(), ...this.unpinRetries.values()]) Object.assign(r, { failures: 0, dueAt: 0, gaveUp: false });
    }

    let stale = false;
    const bg = previewBackgroundUrl(s);
    const look = previewFxTuple(s);
    // New pins: folders in the Dock for the first time. One that waits for a
    // retry is no new pin, and neither counts against the flood guard.
    let newIds = [...wanted.keys()].filter((id) => !this.sigs.has(id) && !this.pinRetries.has(id));

    // Tiles that the Dock still shows although the map lost them (cleared
    // storage) are taken as pinned, not counted as new pins. Nobody knows
    // what they show: they are stale until the next push bakes them afresh.
    if (newIds.length > 0) {
      const stems = await deps.pinnedStems();
      if (stems) {
        const listed = new Set(stems);
        const adopted = newIds.filter((id) => listed.has(tileStem(id)));
        for (const id of adopted) this.setSig(id, ADOPTED_SIGNATURE);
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
      deps.getState().clearInDock(newIds);
      this.toast('toast.pinFloodBlocked', { n }, 'warning');
      for (const id of newIds) wanted.delete(id);
    }

    let changes = 0;
    for (const [id, folder] of wanted) {
      const sig = tileSignature(folder, bg, look);
      const entry = this.sigs.get(id);
      const retry = this.pinRetries.get(id);
      const name = folder.name || 'Folder';
      if (retry && entry === sig) {
        // Edited back to what its tile shows: nothing left to retry.
        this.pinRetries.delete(id);
        forgetPinFailure(id);
        continue;
      }
      // A push bakes only tiles that differ from what the Dock shows.
      const attempt = retry ? this.due(retry) : entry === undefined || (pushed && entry !== sig);
      if (!attempt) {
        if (retry || entry !== sig) stale = true;
        continue;
      }
      console.debug(`[dock] pin ${id}: run started at=${runAt}`);
      const out = await deps.bakeAndPin(folder, false);
      if (out.kind === 'failed') {
        const reason = out.reason || 'unknown error';
        // Told already, unless this is the first failure since the last push.
        const told = !!retry && !retry.quiet && retry.failures > 0;
        const r = this.failed(this.pinRetries, id);
        r.quiet = false;
        emitPinResult({ id, ok: false, reason });
        stale = true;
        if (r.gaveUp) {
          console.warn(`[dock] pin failed for ${id} ${r.failures} times (${reason}) — waiting for the next push`);
          this.toast('toast.pinGaveUp', { name, n: r.failures, reason }, 'warning');
        } else {
          console.warn(`[dock] pin failed for ${id} (${reason}) — trying again in ${Math.round(retryDelay(r.failures) / 1000)} s`);
          if (!told) this.toast('toast.pinFailed', { name, reason }, 'warning');
        }
        continue;
      }
      if (out.kind === 'skipped') {
        this.pinRetries.delete(id);
        // No tile exists for an empty folder: never announced as pinned.
        if (entry === undefined) this.toast('toast.pinSkippedEmpty', { name }, 'info');
        forgetPinFailure(id);
        this.setSig(id, sig);
        this.save();
        continue;
      }
      changes++;
      // A folder newly in the Dock (or pinned at last after failures) is
      // announced once its tile exists.
      if (entry === undefined || (retry && !retry.quiet)) this.toast('toast.pinned', { name });
      emitPinResult({ id, ok: true });
      if (out.complete === false) {
        // The tile misses some app icons: it stays, and is baked again soon.
        const r = this.failed(this.pinRetries, id);
        r.quiet = true;
        stale = true;
        console.warn(`[dock] tile of ${id} drawn without all its app icons — baking it again in ${Math.round(retryDelay(r.failures) / 1000)} s`);
        this.setSig(id, INCOMPLETE_SIGNATURE);
      } else {
        this.pinRetries.delete(id);
        this.setSig(id, sig);
      }
      this.save();
    }

    for (const id of [...this.sigs.keys()]) {
      if (wanted.has(id)) continue;
      const retry = this.unpinRetries.get(id);
      if (retry && !this.due(retry)) continue;
      const unconfirmed = this.sigs.get(id) === UNCONFIRMED_SIGNATURE;
      if (await deps.unpin(id, false)) {
        changes++;
        this.unpinRetries.delete(id);
        this.deleteSig(id);
        this.save();
        // A folder that is still there was unpinned, not deleted: say so
        // (of a tile that was never confirmed there is nothing to say).
        const now = deps.getState();
        const kept = now.folders.find((f) => f.id === id) ?? (now.draftFolder?.id === id ? now.draftFolder : undefined);
        if (kept && !kept.inDock && !unconfirmed) this.toast('toast.unpinned', { name: kept.name || 'Folder' });
        continue;
      }
      const r = this.failed(this.unpinRetries, id);
      if (r.gaveUp) {
        console.warn(`[dock] unpin failed for ${id} ${r.failures} times — waiting for the next push`);
        this.toast('toast.unpinGaveUp', { name: this.names.get(id) ?? 'Folder', n: r.failures, reason: 'the Dock refused it' }, 'warning');
      } else {
        console.warn(`[dock] unpin failed for ${id} — keeping its entry to try again in ${Math.round(retryDelay(r.failures) / 1000)} s`);
      }
    }

    if (changes > 0) {
      if (changes > 1) console.log(`[dock] committing ${changes} tile changes in one restart`);
      const t = this.now();
      await deps.restartDock();
      this.lastRestart = this.now();
      console.debug(`[dock] Dock restarted in ${this.lastRestart - t} ms at=${t}`);
    }

    this.scheduleRetry();
    if (deps.getState().dockTileStale !== stale) {
      console.log(`[dock] tile stale=${stale}`);
      deps.getState().setDockTileStale(stale);
    }
  }

  /**
   * One watchdog check: tiles missing from the Dock twice in a row leave it in
   * the store too. Sync runs go on while it waits for the Dock's list; a run
   * that started meanwhile makes the answer stale and the check is dropped.
   */
  async check(): Promise<void> {
    if (this.stopped || this.busy || this.checking || this.sigs.size === 0 || !this.deps.getState()._hasHydrated) return;
    if (this.now() - this.lastRestart < WATCHDOG_QUIET_MS) return;
    this.checking = true;
    const epoch = this.runEpoch;
    try {
      const stems = await this.deps.pinnedStems();
      if (stems === null) return;
      if (this.stopped || this.busy || epoch !== this.runEpoch) return;
      if (this.now() - this.lastRestart < WATCHDOG_QUIET_MS) return;
      if (stems.length === 0) {
        console.warn(`[dock] stems read returned EMPTY while ${this.sigs.size} pinned — counting as a strike only`);
      }
      const listed = new Set(stems);
      for (const id of [...this.sigs.keys()]) {
        // A tile whose unpin failed is on its way out already.
        if (this.unpinRetries.has(id)) continue;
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
        const unpinned = await this.deps.unpin(id, false);
        // A run that started meanwhile (a push) may have pinned the folder
        // again: its entry and its place in the Dock are that run's now.
        if (this.stopped || this.busy || epoch !== this.runEpoch) return;
        if (unpinned) {
          this.deleteSig(id);
          this.save();
        }
        const s = this.deps.getState();
        if (s.folders.some((f) => f.id === id && f.inDock)) s.unpinFolder(id);
        const d = this.deps.getState().draftFolder;
        if (d && d.id === id && d.inDock) this.deps.getState().clearInDock([id]);
      }
    } finally {
      this.checking = false;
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
  '_hasHydrated',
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
    if (s.dockPushSeq !== prev.dockPushSeq) engine.schedule(SYNC_DEBOUNCE_MS, true);
    else if (SYNC_FIELDS.some((k) => s[k] !== prev[k])) engine.schedule();
    if (s.folders !== prev.folders) engine.watchNames(s.folders);
  });
}
