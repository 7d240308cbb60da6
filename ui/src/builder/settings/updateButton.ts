// The settings' update button as a small state machine: a check shows
// "Checking…" for at least 900 ms, a failure or no answer within 8 s shows
// the error label for 2.5 s, and a version the store learns of elsewhere
// turns the button into "Download Update". Timers are injected so that tests
// drive them and the component clears them all on unmount.

export type UpdateButtonState = 'idle' | 'checking' | 'uptodate' | 'error' | 'update';

const MIN_CHECKING_MS = 900;
const ERROR_RESET_MS = 2500;
const CHECK_TIMEOUT_MS = 8000;

/** The reason given when the check does not answer in time. */
const NO_ANSWER = 'the update server did not answer';

function failureReason(e: unknown): string {
  const text = e instanceof Error ? e.message : typeof e === 'string' ? e : '';
  return text.trim() || 'the update check failed';
}

interface UpdateButtonDeps {
  /** The store's check: true when a version was found; rejects on failure. */
  check(): Promise<boolean>;
  onState(state: UpdateButtonState): void;
  /** Why the last check failed, told just before the button shows its error label. */
  onFailure?(reason: string): void;
  now?: () => number;
  setTimer?: (fn: () => void, ms: number) => unknown;
  clearTimer?: (t: unknown) => void;
}

interface UpdateButton {
  readonly state: UpdateButtonState;
  click(): void;
  /** The store now knows of an available version. */
  updateKnown(): void;
  dispose(): void;
}

export function createUpdateButton(initial: UpdateButtonState, deps: UpdateButtonDeps): UpdateButton {
  const now = deps.now ?? (() => Date.now());
  const setTimer = deps.setTimer ?? ((fn: () => void, ms: number) => setTimeout(fn, ms));
  const clearTimer = deps.clearTimer ?? ((t: unknown) => clearTimeout(t as ReturnType<typeof setTimeout>));
  let state = initial;
  let generation = 0;
  let disposed = false;
  const timers = new Set<unknown>();

  const after = (ms: number, fn: () => void) => {
    const t = setTimer(() => {
      timers.delete(t);
      if (!disposed) fn();
    }, ms);
    timers.add(t);
  };
  const clearAll = () => {
    for (const t of timers) clearTimer(t);
    timers.clear();
  };
  const set = (next: UpdateButtonState) => {
    if (disposed || next === state) return;
    state = next;
    deps.onState(next);
  };
  const fail = (reason: string) => {
    if (!disposed) deps.onFailure?.(reason);
    set('error');
    after(ERROR_RESET_MS, () => {
      if (state === 'error') set('idle');
    });
  };

  return {
    get state() {
      return state;
    },
    click() {
      if (disposed) return;
      if (state === 'checking') {
        // A second click cancels; a late answer is ignored.
        generation++;
        clearAll();
        set('idle');
        return;
      }
      const g = ++generation;
      const started = now();
      clearAll();
      set('checking');
      after(CHECK_TIMEOUT_MS, () => {
        if (g !== generation) return;
        generation++;
        fail(NO_ANSWER);
      });
      const settle = (fn: () => void) => {
        if (g !== generation || disposed) return;
        const wait = Math.max(0, MIN_CHECKING_MS - (now() - started));
        const finish = () => {
          if (g !== generation) return;
          generation++;
          clearAll();
          fn();
        };
        if (wait > 0) after(wait, finish);
        else finish();
      };
      let answer: Promise<boolean>;
      try {
        answer = Promise.resolve(deps.check());
      } catch (e) {
        answer = Promise.reject(e);
      }
      answer.then(
        (found) => settle(() => set(found ? 'update' : 'uptodate')),
        (e: unknown) => settle(() => fail(failureReason(e))),
      );
    },
    updateKnown() {
      if (state !== 'checking') set('update');
    },
    dispose() {
      disposed = true;
      generation++;
      clearAll();
    },
  };
}
