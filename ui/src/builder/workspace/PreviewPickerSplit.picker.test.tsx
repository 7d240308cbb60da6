import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { _resetStore, newFolderRecord, useAppStore, type AppItem } from '../../core';
import { PreviewPickerSplit, type PreviewPickerSplitProps } from './PreviewPickerSplit';

const seen: (readonly string[])[] = [];
vi.mock('../picker', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  AppPicker: (p: { selectedIds: readonly string[] }) => {
    seen.push(p.selectedIds);
    return null;
  },
}));
vi.mock('../preview', async (importOriginal) => ({ ...(await importOriginal<object>()), PreviewStage: () => null }));

beforeEach(() => {
  _resetStore();
  seen.length = 0;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the picker beside the preview', () => {
  it('gets the same selection while the draft changes only its style, and a new one when its apps change', () => {
    const apps: AppItem[] = [{ id: 'com.a', label: 'A' } as AppItem, { id: 'com.b', label: 'B' } as AppItem];
    const props = (draft: PreviewPickerSplitProps['draft'], list: AppItem[]) =>
      ({
        draft,
        apps: list,
        allApps: apps,
        focus: null,
        activeTarget: null,
        theme: 'light',
        nameEditing: false,
        settingsOpen: false,
        loading: false,
      }) as unknown as PreviewPickerSplitProps;
    const draft = newFolderRecord('en', { id: 'f_pick', apps });
    useAppStore.setState({ draftFolder: draft });
    vi.useFakeTimers();
    const { container, rerender } = render(<PreviewPickerSplit {...props(draft, apps)} />);
    fireEvent.click(container.querySelector('[data-show-picker]')!);
    act(() => void vi.advanceTimersByTime(1000));
    vi.useRealTimers();
    const opened = seen[seen.length - 1];
    expect(opened).toEqual(['com.a', 'com.b']);
    seen.length = 0;
    const restyled = { ...draft, bgColor: 'blue' };
    rerender(<PreviewPickerSplit {...props(restyled, apps)} />);
    expect(seen.length).toBeGreaterThan(0);
    expect(seen[seen.length - 1]).toBe(opened);

    const fewer = apps.slice(0, 1);
    rerender(<PreviewPickerSplit {...props({ ...restyled, apps: fewer }, fewer)} />);
    expect(seen[seen.length - 1]).toEqual(['com.a']);
  });
});
