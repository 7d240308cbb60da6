import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { _resetStore, newFolderRecord, useAppStore, type AppItem } from '../../core';
import { STYLE_PRESETS } from '../../presets';
import { EditorPage } from './EditorPage';

// Counts the small tiles of the sidebar's preset list (48 points, placeholders
// filled, no shadow) as they render.
const presetIcons = vi.hoisted(() => ({ renders: 0 }));
// And the draws of the preview card, the deepest part of the centre column.
const card = vi.hoisted(() => ({ renders: 0 }));
vi.mock('../../tile', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../tile')>();
  return {
    ...real,
    FolderIcon: (props: Parameters<typeof real.FolderIcon>[0]) => {
      if (props.size === 48 && props.fillPlaceholders && props.dropShadow === 'off') presetIcons.renders++;
      return real.FolderIcon(props);
    },
  };
});

vi.mock('../preview/EditorPreview', async (importOriginal) => {
  const real = await importOriginal<typeof import('../preview/EditorPreview')>();
  return {
    ...real,
    EditorPreview: (props: Parameters<typeof real.EditorPreview>[0]) => {
      card.renders++;
      return real.EditorPreview(props);
    },
  };
});

// Counts the renders of the centre column (the previews and the picker).
const centre = vi.hoisted(() => ({ renders: 0 }));
vi.mock('./PreviewPickerSplit', async (importOriginal) => {
  const real = await importOriginal<typeof import('./PreviewPickerSplit')>();
  return {
    ...real,
    PreviewPickerSplit: (props: Parameters<typeof real.PreviewPickerSplit>[0]) => {
      centre.renders++;
      return real.PreviewPickerSplit(props);
    },
  };
});

const APPS: AppItem[] = [
  { id: 'safari', label: 'Safari', bg: '#1d8df5', cat: 'Browsers' },
  { id: 'mail', label: 'Mail', bg: '#2a7af0', cat: 'Communication' },
];

beforeEach(() => {
  _resetStore();
  presetIcons.renders = 0;
  card.renders = 0;
  centre.renders = 0;
});
afterEach(cleanup);

describe('the preset list beside the editor', () => {
  it.each([
    ['no app renamed', {}],
    ['an app of the folder renamed', { safari: 'Web' }],
  ])('redraws no preset icon for a draft change that leaves the apps alone (%s)', { timeout: 30000 }, (_, renames: Record<string, string>) => {
    useAppStore.setState({ draftFolder: newFolderRecord('en', { id: 'f_edit', apps: APPS }), appRenames: renames });
    render(<EditorPage />);
    const first = presetIcons.renders;
    expect(first).toBeGreaterThanOrEqual(24);
    for (let i = 1; i <= 5; i++) act(() => useAppStore.getState().updateDraft({ bgOpacity: i / 10 }));
    expect(presetIcons.renders).toBe(first);
    // A change of the apps redraws them all, once.
    act(() => useAppStore.getState().updateDraft({ apps: [APPS[1], APPS[0]] }));
    expect(presetIcons.renders).toBe(2 * first);
  });
});

describe('when the settings open over the editor and close again', () => {
  it('draws the preview card no more', { timeout: 30000 }, () => {
    useAppStore.setState({ draftFolder: newFolderRecord('en', { id: 'f_edit', apps: APPS }) });
    const { container } = render(<EditorPage />);
    const editor = container.querySelector('[data-editor-page] > div') as HTMLElement;
    const first = card.renders;
    expect(first).toBeGreaterThan(0);

    act(() => useAppStore.getState().openSettingsPopup());
    expect(editor.style.display).toBe('none');
    act(() => useAppStore.getState().requestNav('folders'));
    expect(editor.style.display).toBe('flex');
    expect(card.renders).toBe(first);
  });
});

describe('Command-comma once the settings\' code is in', () => {
  it('draws the settings in the same pass, never the empty stand-in', { timeout: 30000 }, async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      render(<EditorPage />);
      // The workspace fetches the settings' code in the background.
      act(() => void vi.advanceTimersByTime(1500));
    } finally {
      vi.useRealTimers();
    }
    await import('../settings');
    await act(async () => {
      await new Promise((r) => setTimeout(r, 0));
    });
    act(() => useAppStore.getState().openSettingsPopup());
    expect(document.querySelector('[data-settings-loading]')).toBeNull();
    expect(document.querySelector('[data-settings-view] [data-settings-header]')).not.toBeNull();

    // Closed, the view stays, out of sight; opened again, it is the same one.
    const view = document.querySelector('[data-settings-view]');
    const layer = document.querySelector<HTMLElement>('[data-settings-layer]')!;
    act(() => useAppStore.getState().requestNav('folders'));
    expect(document.querySelector('[data-settings-view]')).toBe(view);
    expect(view!.hasAttribute('data-settings-hidden')).toBe(true);
    expect(layer.style.contentVisibility).toBe('hidden');
    act(() => useAppStore.getState().openSettingsPopup());
    expect(document.querySelector('[data-settings-view]')).toBe(view);
    expect(view!.hasAttribute('data-settings-hidden')).toBe(false);
    expect(layer.style.contentVisibility).toBe('');
  });
});

describe('a preset applied over a live backdrop', () => {
  it('draws the editor once: the text pair the preview writes back draws nothing again', { timeout: 30000 }, () => {
    // Transparent mode: the card's text follows the backdrop's brightness, and the preview stores the pair it resolves.
    useAppStore.setState({ draftFolder: newFolderRecord('en', { id: 'f_edit', apps: APPS }), previewBgMode: 'transparent' });
    render(<EditorPage />);
    const presets = STYLE_PRESETS.flatMap((g) => g.items).slice(0, 3);
    for (const preset of presets) {
      const before = centre.renders;
      act(() => useAppStore.getState().applyPresetToDraft(preset));
      expect(useAppStore.getState().draftFolder?.presetId).toBe(preset.id);
      // The preset clears the stored pair; the preview has resolved and stored it again.
      expect(useAppStore.getState().draftFolder?.resolvedFontColor).toEqual({ primary: expect.any(String), secondary: expect.any(String) });
      expect(centre.renders - before).toBe(1);
    }
  });
});
