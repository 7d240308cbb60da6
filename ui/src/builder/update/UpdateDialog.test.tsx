import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { _resetStore, useAppStore } from '../../core';
import { UpdateDialog } from './UpdateDialog';

const st = () => useAppStore.getState();

beforeEach(() => {
  _resetStore();
  useAppStore.setState({ locale: 'en', availableUpdateVersion: '1.0.19' });
});
afterEach(cleanup);

describe('UpdateDialog', () => {
  it('renders nothing while closed', () => {
    const { container } = render(<UpdateDialog />);
    expect(container.innerHTML).toBe('');
  });

  it('shows the notes as plain text: bold titles read "Title: text" and markup stays literal', () => {
    useAppStore.setState({
      updateModalOpen: true,
      availableUpdateNotes: "## What's new\n- **Faster**: quicker\n- <img src=x onerror=\"window.__vkPwned=1\">",
    });
    const { container } = render(<UpdateDialog />);
    const notes = container.querySelector('[data-update-notes]')!;
    expect(notes.textContent).toContain('Faster: quicker');
    expect(notes.textContent).toContain('<img src=x onerror="window.__vkPwned=1">');
    expect(notes.querySelector('img')).toBeNull();
    expect(container.querySelector('[data-update-notes-header]')!.textContent).toBe('Vellumkite 1.0.19 — Release Notes');
  });

  it('shows "Starting…" and an empty bar until the total size is known, then the sizes', () => {
    useAppStore.setState({ updateModalOpen: true, updatePhase: 'downloading', updateProgress: { phase: 'downloading', pct: null, downloaded: 0, total: null } });
    const { container } = render(<UpdateDialog />);
    expect(container.querySelector('[data-update-status]')!.textContent).toBe('Starting…');
    expect(container.querySelector('[data-update-progress]')!.getAttribute('data-update-progress')).toBe('0');
    act(() => useAppStore.setState({ updateProgress: { phase: 'downloading', pct: 50, downloaded: 1536, total: 1_572_864 } }));
    expect(container.querySelector('[data-update-status]')!.textContent).toBe('2 KB of 1.5 MB');
  });

  // Reports a frame apart: the fill's 0.25 s transition is given a new end at
  // most once per transition (retargeted every frame it never moved), and it
  // ends at the last report.
  it('widens the bar at most once per transition while reports come every frame, to the last one', () => {
    vi.useFakeTimers();
    try {
      const progress = (pct: number) => ({ phase: 'downloading' as const, pct, downloaded: pct, total: 100 });
      useAppStore.setState({ updateModalOpen: true, updatePhase: 'downloading', updateProgress: progress(0) });
      const { container } = render(<UpdateDialog />);
      const fill = () => (container.querySelector('[data-update-progress] > div') as HTMLElement).style.width;
      const widths = [fill()];
      for (let pct = 2; pct <= 60; pct += 2) {
        act(() => useAppStore.setState({ updateProgress: progress(pct) }));
        act(() => vi.advanceTimersByTime(16));
        if (fill() !== widths[widths.length - 1]) widths.push(fill());
      }
      // 30 reports over 480 ms: the first at once, then one per 250 ms.
      expect(widths.length).toBeLessThanOrEqual(3);
      expect(container.querySelector('[data-update-progress]')!.getAttribute('data-update-progress')).toBe('60');
      act(() => vi.advanceTimersByTime(250));
      expect(fill()).toBe('60%');
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ['notes', false, 'notes'],
    ['ready', false, 'notes'],
    ['downloading', true, 'notes'],
    ['installing', true, 'installing'],
  ] as const)('Escape in "%s": open afterwards %s, phase %s', (phase, stillOpen, after) => {
    useAppStore.setState({ updateModalOpen: true, updatePhase: phase });
    render(<UpdateDialog />);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect([st().updateModalOpen, st().updatePhase]).toEqual([stillOpen, after]);
  });

  it('says why a download failed and offers to try again; says a failed install failed', () => {
    useAppStore.setState({ updateModalOpen: true, updatePhase: 'notes', updateError: 'download' });
    const { container, getByText } = render(<UpdateDialog />);
    expect(container.querySelector('[data-update-error]')!.textContent).toMatch(/download failed/);
    expect(getByText('Try Again')).toBeTruthy();
    act(() => useAppStore.setState({ updatePhase: 'ready', updateError: 'install' }));
    expect(container.querySelector('[data-update-error]')!.textContent).toMatch(/couldn’t be installed/);
    expect((getByText('Install and Relaunch').closest('button') as HTMLButtonElement).disabled).toBe(false);
  });

  it('skips the shown version once and closes', () => {
    useAppStore.setState({ updateModalOpen: true });
    const { getByText } = render(<UpdateDialog />);
    fireEvent.click(getByText('Skip This Version'));
    expect(st().skippedUpdateVersions).toEqual(['1.0.19']);
    expect(st().updateModalOpen).toBe(false);
  });
});
