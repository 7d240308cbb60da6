import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { _resetStore, newFolderRecord, useAppStore, type AppItem } from '../../core';
import { enterShell } from '../../test/fakeSocket';
import { _resetPinFailures, emitPinResult, forgetPinFailure } from '../../tile';
import { DraftCoverCard } from './Sidebar';

vi.mock('../../tile', async (importOriginal) => ({ ...(await importOriginal<object>()), FolderIcon: () => null }));

const app: AppItem = { id: 'safari', label: 'Safari', bg: '#1d8df5', cat: 'Browsers' };

afterEach(() => cleanup());

describe('the cover card inside the shell', () => {
  beforeEach(() => {
    _resetStore();
    _resetPinFailures();
    enterShell('main');
    useAppStore.setState({ draftFolder: { ...newFolderRecord('en', { id: 'f_cover001' }), apps: [app], inDock: false } });
  });

  const putInDock = () =>
    act(() => useAppStore.setState((s) => ({ draftFolder: { ...s.draftFolder!, inDock: true } })));

  it('says "Pinned!" only once the Dock synchronisation has pinned the tile', () => {
    const { container } = render(<DraftCoverCard />);
    putInDock();
    expect(container.textContent).not.toContain('Pinned!');
    act(() => emitPinResult({ id: 'f_cover001', ok: true }));
    expect(container.textContent).toContain('Pinned!');
  });

  it('never says "Pinned!" for another folder opened already pinned, nor for its later re-bakes', () => {
    const { container } = render(<DraftCoverCard />);
    act(() => useAppStore.setState({ draftFolder: { ...newFolderRecord('en', { id: 'f_pinned01' }), apps: [app], inDock: true } }));
    expect(container.textContent).not.toContain('Pinned!');
    act(() => emitPinResult({ id: 'f_pinned01', ok: true }));
    expect(container.textContent).not.toContain('Pinned!');
  });

  it('never says "Pinned!" for a failed pin, and does once a retry succeeds', () => {
    const { container } = render(<DraftCoverCard />);
    putInDock();
    act(() => emitPinResult({ id: 'f_cover001', ok: false }));
    expect(container.textContent).not.toContain('Pinned!');
    act(() => emitPinResult({ id: 'f_other01', ok: true }));
    expect(container.textContent).not.toContain('Pinned!');
    act(() => emitPinResult({ id: 'f_cover001', ok: true }));
    expect(container.textContent).toContain('Pinned!');
  });

  it('keeps the unpinned look and offers the pin again while the last pin failed', () => {
    const { container } = render(<DraftCoverCard />);
    const state = () => container.querySelector('[data-pin-state]')?.getAttribute('data-pin-state');
    const card = () => container.querySelector('[data-draft-cover]') as HTMLElement;
    putInDock();
    expect(state()).toBe('pinned');
    act(() => emitPinResult({ id: 'f_cover001', ok: false, reason: 'Dock is busy' }));
    expect(state()).toBe('pin');
    expect(card().style.background).toBe('var(--bg-card-hover)');
    // Clicking offers the pin again: a push that retries it.
    const seq = useAppStore.getState().dockPushSeq;
    act(() => card().click());
    expect(useAppStore.getState().dockPushSeq).toBe(seq + 1);
    act(() => emitPinResult({ id: 'f_cover001', ok: true }));
    expect(state()).toBe('pinned');
    act(() => emitPinResult({ id: 'f_cover001', ok: false }));
    act(() => forgetPinFailure('f_cover001'));
    expect(state()).toBe('pinned');
  });
});
