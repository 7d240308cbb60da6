import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { _resetStore, newFolderRecord, useAppStore } from '../../core';
import { RATE_PROMPT_DELAY_MS, RATE_PROMPT_LEAVE_MS } from './ratePrompt';
import { RatePrompt } from './RatePrompt';

const opened = vi.hoisted(() => [] as string[]);
vi.mock('./links', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./links')>()),
  REVIEW_URL: 'https://reviews.example/vellumkite',
  openLink: async (url: string) => void opened.push(url),
}));

const st = () => useAppStore.getState();
const card = () => document.querySelector('[data-rate-prompt]');

// A pinned folder whose popup was seen, then one style edit: the timer starts.
function earnPrompt() {
  act(() => useAppStore.setState({ folders: [newFolderRecord('en', { id: 'f_rate', inDock: true, apps: [{ id: 'safari', label: 'Safari', bg: '#1d8df5', cat: 'Browsers' }] })], dockPopupViewed: true }));
  act(() => useAppStore.setState({ styleEditCount: st().styleEditCount + 1 }));
}

beforeEach(() => {
  vi.useFakeTimers();
  _resetStore();
  opened.length = 0;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('RatePrompt', () => {
  it('shows after its delay even when Settings covered the editor meanwhile', () => {
    const view = render(<RatePrompt />);
    earnPrompt();
    view.rerender(<RatePrompt hidden />);
    act(() => vi.advanceTimersByTime(RATE_PROMPT_DELAY_MS));
    expect(card()).toBeNull();
    expect(st().ratePromptVisible).toBe(false);
    view.rerender(<RatePrompt />);
    expect(card()).not.toBeNull();
    expect(st().ratePromptVisible).toBe(true);
  });

  it('counts a shown card that Settings covers as dismissed', () => {
    const view = render(<RatePrompt />);
    earnPrompt();
    act(() => vi.advanceTimersByTime(RATE_PROMPT_DELAY_MS));
    expect(card()).not.toBeNull();
    view.rerender(<RatePrompt hidden />);
    expect(st().ratePromptDone).toBe(true);
    view.rerender(<RatePrompt />);
    expect(card()).toBeNull();
  });

  it('opens the review page once for a double click', () => {
    useAppStore.setState({ ratePromptForce: true });
    render(<RatePrompt />);
    const review = card()!.querySelector('button')!;
    fireEvent.click(review);
    fireEvent.click(review);
    act(() => vi.advanceTimersByTime(RATE_PROMPT_LEAVE_MS / 2));
    fireEvent.click(review);
    act(() => vi.advanceTimersByTime(RATE_PROMPT_LEAVE_MS));
    expect(opened).toEqual(['https://reviews.example/vellumkite']);
    expect(st().ratePromptDone).toBe(true);
    expect(card()).toBeNull();
  });
});
