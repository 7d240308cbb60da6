import { describe, it, expect, afterEach, vi } from 'vitest';
import { createRoot } from 'react-dom/client';
import { cleanup } from '@testing-library/react';
import MainWindowRoot, { startBuilderPage } from './MainWindowRoot';

// A page of its own: no part of the root has been drawn or loaded before.
vi.mock('./workspace', async () => {
  const { StandInBuilder } = await import('../test/StandInBuilder');
  return { BuilderShell: StandInBuilder };
});
vi.mock('../tile/sync', () => ({ DockSync: () => null }));

afterEach(() => cleanup());

describe('when the page starts the builder before its first draw', () => {
  it('starts the boot at once and draws the workspace in that first draw, with no stand-in while it loads', async () => {
    performance.clearMarks('vk:boot-start');
    await startBuilderPage();
    expect(performance.getEntriesByName('vk:boot-start').length).toBe(1);
    // Any stand-in drawn while the workspace loads is seen here, however briefly.
    const standIns: Element[] = [];
    const seen = new MutationObserver((records) => {
      for (const r of records) for (const n of r.addedNodes) if (n instanceof Element && n.matches('[data-main-root]:not([data-fallback-builder])')) standIns.push(n);
    });
    seen.observe(document.body, { childList: true, subtree: true });
    // Drawn as the page draws it, outside act(), which would hide a stand-in.
    const env = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
    const wasAct = env.IS_REACT_ACT_ENVIRONMENT;
    env.IS_REACT_ACT_ENVIRONMENT = false;
    const root = createRoot(document.body.appendChild(document.createElement('div')));
    try {
      root.render(<MainWindowRoot />);
      await vi.waitFor(() => expect(document.querySelector('[data-fallback-builder]')).not.toBeNull());
      seen.disconnect();
      expect(standIns).toEqual([]);
    } finally {
      root.unmount();
      env.IS_REACT_ACT_ENVIRONMENT = wasAct;
    }
  });
});
