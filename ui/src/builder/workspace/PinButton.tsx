// The round pin button of the draft's cover card: pins the draft to the Dock,
// or asks the Dock to refresh its tile once it is pinned.

import { memo, useState } from 'react';
import { playTick, trackEvent, useAppStore, useT, type FolderRecord } from '../../core';
import { ANIM_UPDATE, AnimatedIcon } from '../../kit';
import { usePinFailed } from '../../tile';

type PinState = 'pin' | 'refresh' | 'pinned';

/** A folder whose last pin failed offers to pin again, never the pinned look. */
export function pinStateOf(draft: Pick<FolderRecord, 'inDock'> | null | undefined, dockTileStale: boolean, pinFailed = false): PinState {
  if (!draft || draft.inDock === false || pinFailed) return 'pin';
  return dockTileStale ? 'refresh' : 'pinned';
}

const LABEL_KEYS: Record<PinState, string> = {
  pin: 'cover.pinToDock',
  refresh: 'cover.refresh',
  pinned: 'cover.pinned',
};

function Star({ size, opacity }: { size: number; opacity: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" aria-hidden style={{ opacity }}>
      <path
        d="M12 2.8l2.7 5.6 6.1.8-4.5 4.2 1.1 6.1L12 16.6l-5.4 2.9 1.1-6.1-4.5-4.2 6.1-.8z"
        fill="currentColor"
        stroke="currentColor"
        strokeWidth="1.2"
        strokeLinejoin="round"
      />
    </svg>
  );
}

/** The update arrow; plays once on each click. */
function UpdateArrows({ size, turn }: { size: number; turn: number }) {
  return <AnimatedIcon data={ANIM_UPDATE} size={size} playToken={turn} colorVar="--brand-primary" />;
}

// Reads only the draft fields it shows: a change of the draft's look passes it by.
export const PinButton = memo(function PinButton() {
  const t = useT();
  const draftId = useAppStore((s) => s.draftFolder?.id);
  // null without a draft.
  const inDock = useAppStore((s) => (s.draftFolder ? s.draftFolder.inDock : null));
  const hasApps = useAppStore((s) => (s.draftFolder?.apps.length ?? 0) > 0);
  const stale = useAppStore((s) => s.dockTileStale);
  const hint = useAppStore((s) => s.pinHintActive);
  const failed = usePinFailed(draftId);
  const [hover, setHover] = useState(false);
  const [turn, setTurn] = useState(0);
  if (!hasApps && !hint) return null;
  const state = pinStateOf(inDock === null ? null : { inDock }, stale, failed);
  const label = t(LABEL_KEYS[state]);
  const brand = 'var(--brand-primary)';
  const color = hint ? brand : state === 'pin' ? 'var(--text-tertiary)' : brand;
  const background = hint
    ? 'color-mix(in srgb, var(--brand-primary) 18%, transparent)'
    : hover
      ? state === 'pin'
        ? 'var(--bg-card-hover)'
        : 'color-mix(in srgb, var(--brand-primary) 22%, transparent)'
      : 'transparent';
  return (
    <button
      type="button"
      data-tip-anchor="pin"
      data-pin-state={state}
      title={label}
      aria-label={label}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={(e) => {
        e.stopPropagation();
        playTick();
        const s = useAppStore.getState();
        if (state === 'pin') {
          // The hint shows the button before the folder has an app: nothing is pinned then.
          if (!hasApps) return;
          s.pinDraftToDock();
          trackEvent('pin_to_dock', { via: 'banner' });
        } else {
          s.requestDockPush();
          setTurn((n) => n + 1);
        }
      }}
      style={{
        width: 28,
        height: 28,
        flex: 'none',
        borderRadius: '50%',
        border: 'none',
        padding: 0,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        color,
        background,
        cursor: 'pointer',
        transition: 'background 0.15s, color 0.15s',
      }}
    >
      {state === 'refresh' ? <UpdateArrows size={20} turn={turn} /> : <Star size={17} opacity={state === 'pin' && !hint ? 0.6 : 1} />}
    </button>
  );
});
