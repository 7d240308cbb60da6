// When the rate prompt shows: the first time a folder is in the Dock and its
// popup has been seen, the count of style edits becomes the baseline; the
// first edit beyond it starts a 6 s timer, after which the prompt shows.

export const RATE_PROMPT_DELAY_MS = 6000;
export const RATE_PROMPT_LEAVE_MS = 220;

interface RateInputs {
  ratePromptDone: boolean;
  anyInDock: boolean;
  dockPopupViewed: boolean;
  styleEditCount: number;
}

interface RateTracker {
  /** Called on every change; answers true once the timer should start. */
  step(s: RateInputs): boolean;
}

export function createRateTracker(): RateTracker {
  let baseline: number | null = null;
  let started = false;
  return {
    step(s) {
      if (s.ratePromptDone || started) return false;
      if (baseline === null) {
        if (s.anyInDock && s.dockPopupViewed) baseline = s.styleEditCount;
        return false;
      }
      if (s.styleEditCount > baseline) {
        started = true;
        return true;
      }
      return false;
    },
  };
}
