import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { _resetStore, newFolderRecord, previewBackgroundUrl, useAppStore } from '../../core';
import { DraftEditsProvider, type DraftEditHandlers } from '../preview';
import { PreviewPickerSplit, type PreviewPickerSplitProps } from './PreviewPickerSplit';

// Counts the renders of the band controls' glass (the faint pane behind the
// background switcher, the Creator mode button and the show-picker button).
const bandGlass = vi.hoisted(() => ({ renders: 0 }));
vi.mock('../../glass', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../glass')>();
  return {
    ...real,
    LiquidGlass: (props: Parameters<typeof real.LiquidGlass>[0]) => {
      if (props.colorOpacity === 0.16) bandGlass.renders++;
      return real.LiquidGlass(props);
    },
  };
});

beforeEach(() => {
  _resetStore();
  bandGlass.renders = 0;
});
afterEach(cleanup);

function split(draft = newFolderRecord('en', { id: 'f_split' })) {
  useAppStore.setState({ draftFolder: draft });
  const props = {
    draft,
    apps: [],
    allApps: [],
    focus: null,
    activeTarget: null,
    theme: 'light',
    nameEditing: false,
    loading: false,
    onToggleApp: vi.fn(),
    onClearApps: vi.fn(),
  } as unknown as PreviewPickerSplitProps;
  const edits = {} as Record<string, unknown>;
  for (const k of ['onPickFocus', 'onAddPage', 'onNameEditingChange', 'onUpdateName', 'onReorderApps', 'onInsertAppAt', 'onRemoveApp', 'onUpdateDraft']) edits[k] = vi.fn();
  const tree = (d: typeof draft) => (
    <DraftEditsProvider value={edits as unknown as DraftEditHandlers}>
      <PreviewPickerSplit {...props} draft={d} />
    </DraftEditsProvider>
  );
  const view = render(tree(draft));
  return { ...view, redraw: (next: typeof draft) => view.rerender(tree(next)) };
}

describe('PreviewPickerSplit', () => {
  it('shows on the band the picture that the glass on it samples, also while the stored mode is not offered', () => {
    // The user's wallpaper is known but not offered (its use is off): the
    // stored mode stays "wallpaper", and the switcher shows another swatch.
    useAppStore.setState({ previewBgMode: 'wallpaper', useUserWallpaper: false, wallpaperUrl: 'file:///wall.jpg' });
    const { container } = split();
    const shown = container.querySelector('[data-preview-bg] [data-bg-image]');
    expect(shown?.getAttribute('data-bg-image')).toBe(previewBackgroundUrl(useAppStore.getState()));
    expect(shown?.getAttribute('data-bg-image')).toBe('file:///wall.jpg');
  });


  it('keeps the whole resize handle outside every clipping box, so its lower half can be grabbed', () => {
    vi.useFakeTimers();
    const { container } = split();
    fireEvent.click(container.querySelector('[data-show-picker]')!);
    act(() => void vi.advanceTimersByTime(1000));
    vi.useRealTimers();
    const handle = container.querySelector('[data-band-handle]') as HTMLElement;
    expect(handle).not.toBeNull();
    // The handle straddles the band's lower edge (half of it below the band).
    expect(handle.style.bottom).toBe('-9px');
    for (let el = handle.parentElement; el && !el.hasAttribute('data-centre-column'); el = el.parentElement) {
      expect(el.style.overflow).not.toBe('hidden');
    }
  });

  it('draws the band controls again for none of the draft changes of a new look', () => {
    useAppStore.setState({ previewBgMode: 'blue' });
    const draft = newFolderRecord('en', { id: 'f_split' });
    const { redraw } = split(draft);
    const first = bandGlass.renders;
    expect(first).toBeGreaterThan(0);
    for (const bgOpacity of [0.3, 0.6, 0.9]) redraw({ ...draft, bgOpacity });
    expect(bandGlass.renders).toBe(first);
  });
});
