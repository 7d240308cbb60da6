import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render, waitFor } from '@testing-library/react';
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

// Counts the draws of the sidebar (by its scroll bar, which it sets up on
// every draw) and of the tips mounted beside the editor.
const sidebar = vi.hoisted(() => ({ renders: 0 }));
vi.mock('../../kit', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../kit')>();
  return {
    ...real,
    useOverlayScrollbar: (...args: Parameters<typeof real.useOverlayScrollbar>) => {
      if (args[1]?.trackPadBottom === 24) sidebar.renders++;
      return real.useOverlayScrollbar(...args);
    },
  };
});
const tips = vi.hoisted(() => ({ renders: 0 }));
vi.mock('../../onboarding', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../onboarding')>();
  return {
    ...real,
    PreviewTips: (props: Parameters<typeof real.PreviewTips>[0]) => {
      tips.renders++;
      return real.PreviewTips(props);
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
  sidebar.renders = 0;
  tips.renders = 0;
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

describe('a click on a sidebar preset', () => {
  it('marks the preset and draws neither the rest of the sidebar nor the tips again', { timeout: 30000 }, async () => {
    useAppStore.setState({ draftFolder: newFolderRecord('en', { id: 'f_edit', apps: APPS }) });
    const { container } = render(<EditorPage />);
    await waitFor(() => expect(tips.renders).toBeGreaterThan(0));
    const presets = STYLE_PRESETS.flatMap((g) => g.items).slice(0, 2);
    for (const preset of presets) {
      const before = { sidebar: sidebar.renders, tips: tips.renders, centre: centre.renders };
      const card = container.querySelector<HTMLElement>(`[data-preset-card="${preset.id}"]`)!;
      act(() => card.click());
      expect(useAppStore.getState().draftFolder?.presetId).toBe(preset.id);
      expect(card.hasAttribute('data-active')).toBe(true);
      expect(container.querySelectorAll('[data-preset-card][data-active]')).toHaveLength(1);
      // The preview shows the new look; the sidebar's frame and the tips have nothing new to show.
      expect(centre.renders).toBeGreaterThan(before.centre);
      expect(sidebar.renders).toBe(before.sidebar);
      expect(tips.renders).toBe(before.tips);
    }
  });
});

describe('the sound toggle', () => {
  it.each([
    ['en', false],
    ['he', true],
  ])('in %s sits in the sidebar: %s, and one click mutes the sounds', { timeout: 30000 }, (locale, inSidebar) => {
    useAppStore.setState({ locale: locale as 'en' | 'he', creatorMode: true, soundEnabled: true, draftFolder: newFolderRecord('en', { id: 'f_edit', apps: APPS }) });
    const { container } = render(<EditorPage />);
    const toggles = container.querySelectorAll<HTMLElement>('[data-sound-toggle]');
    expect(toggles).toHaveLength(1);
    expect(toggles[0].closest('[data-sidebar]') !== null).toBe(inSidebar);
    // The window's outer corner in either direction: the panel's right edge
    // left to right, the sidebar's right edge right to left.
    expect(toggles[0].style.right).toBe('4px');
    act(() => toggles[0].click());
    expect(useAppStore.getState().soundEnabled).toBe(false);
  });
});
