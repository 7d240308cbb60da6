import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { _resetStore, newFolderRecord, useAppStore, type AppItem } from '../../core';
import { enterShell } from '../../test/fakeSocket';
import { emitPinResult } from '../../tile/sync/outcomes';
import { DraftCoverCard } from './Sidebar';

vi.mock('../../tile', () => ({ FolderIcon: () => null }));

const app: AppItem = { id: 'safari', label: 'Safari', bg: '#1d8df5', cat: 'Browsers' };

afterEach(() => cleanup());

describe('the cover card inside the shell', () => {
  beforeEach(() => {
    _resetStore();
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
});
