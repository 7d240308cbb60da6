import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { _resetStore, newFolderRecord, tFor, useAppStore, type AppItem, type FolderRecord } from '../../core';
import { DraftEditsProvider, type DraftEditHandlers } from './draftEdits';
import { EditorPreview, type EditorPreviewProps } from './EditorPreview';

/** The preview wired to the store, as the workspace mounts it. */
function Live(props: Partial<EditorPreviewProps>) {
  const draft = useAppStore((s) => s.draftFolder)!;
  const st = useAppStore.getState();
  const edits: DraftEditHandlers = {
    onUpdateName: (name) => st.updateDraft({ name }),
    onReorderApps: st.reorderDraftApps,
    onInsertAppAt: vi.fn(),
    onRemoveApp: st.removeAppFromDraft,
    onUpdateDraft: st.updateDraft,
    onPickFocus: vi.fn(),
  };
  return (
    <DraftEditsProvider value={edits}>
      <EditorPreview draft={draft} apps={draft.apps} theme="light" fitScale={1} effZoom={1} {...props} />
    </DraftEditsProvider>
  );
}

const many = (n: number): AppItem[] => Array.from({ length: n }, (_, i) => ({ id: `a${i}`, label: `App ${i}`, bg: '#3366cc', cat: 'x' }));

function openFolder(over: Partial<FolderRecord>) {
  const f = { ...newFolderRecord('en'), id: 'f_live', name: 'Live', apps, ...over };
  useAppStore.setState({ folders: [f] });
  useAppStore.getState().setEditingId(f.id);
}

const apps: AppItem[] = ['Safari', 'Notes', 'Mail'].map((label) => ({ id: label.toLowerCase(), label, bg: '#3366cc', cat: 'Utilities' }));

function setup(over: Partial<FolderRecord> = {}, props: Partial<EditorPreviewProps> = {}) {
  const draft = { ...newFolderRecord('en'), name: 'Tools', apps, ...over };
  useAppStore.setState({ draftFolder: draft });
  const calls = {
    onUpdateName: vi.fn(),
    onReorderApps: vi.fn(),
    onInsertAppAt: vi.fn(),
    onRemoveApp: vi.fn(),
    onUpdateDraft: vi.fn(),
    onPickFocus: vi.fn(),
    onNameEditingChange: vi.fn(),
  };
  const view = render(
    <DraftEditsProvider value={calls}>
      <EditorPreview draft={draft} apps={draft.apps} theme="light" fitScale={1} effZoom={1} {...props} />
    </DraftEditsProvider>,
  );
  return { ...view, calls };
}

beforeEach(() => _resetStore());
afterEach(cleanup);

describe('EditorPreview', () => {
  it('renames from the title, cutting at 30 characters without splitting an emoji', () => {
    const { container, calls } = setup();
    fireEvent.click(container.querySelector('[data-folder-title]')!);
    expect(calls.onNameEditingChange).toHaveBeenCalledWith(true);
    const input = container.querySelector('[data-folder-title-input]') as HTMLInputElement;
    fireEvent.change(input, { target: { value: 'x'.repeat(29) + '👩‍💻👩‍💻' } });
    expect(calls.onUpdateName).toHaveBeenLastCalledWith('x'.repeat(29) + '👩‍💻');
  });

  it('ends the edit on Escape without letting the key reach the page', () => {
    const { container, calls } = setup();
    const page = vi.fn();
    window.addEventListener('keydown', page);
    fireEvent.click(container.querySelector('[data-folder-title]')!);
    fireEvent.keyDown(container.querySelector('[data-folder-title-input]')!, { key: 'Escape' });
    window.removeEventListener('keydown', page);
    expect(page).not.toHaveBeenCalled();
    expect(container.querySelector('[data-folder-title-input]')).toBeNull();
    expect(calls.onNameEditingChange).toHaveBeenLastCalledWith(false);
  });

  it('removes an app with its hover button', () => {
    const { container, calls } = setup();
    fireEvent.pointerEnter(container.querySelector('[data-app-id="notes"]')!);
    const remove = container.querySelector('[data-remove-app="notes"]') as HTMLButtonElement;
    expect(remove.getAttribute('aria-label')).toBe('Remove Notes');
    fireEvent.click(remove);
    expect(calls.onRemoveApp).toHaveBeenCalledWith('notes');
  });

  it('asks for apps in an empty folder and opens the picker on a click', () => {
    const onRequestAppPicker = vi.fn();
    const { container, getByText } = setup({ apps: [] }, { apps: [], onRequestAppPicker });
    expect(getByText('Pick apps below')).toBeTruthy();
    expect(container.querySelector('[data-popup-header]')).toBeNull();
    fireEvent.click(container.querySelector('[data-popup-card]')!);
    expect(onRequestAppPicker).toHaveBeenCalledTimes(1);
  });

  it('shows hidden app names from an app menu and clears the old hide flag', () => {
    const { container, getByText, calls } = setup({ hideAppLabels: true, showAppLabels: true });
    fireEvent.contextMenu(container.querySelector('[data-app-id="mail"]')!);
    fireEvent.click(getByText('Show app names'));
    expect(calls.onUpdateDraft).toHaveBeenCalledWith({ showAppLabels: true, hideAppLabels: undefined });
  });
});

describe("an app's menu in the preview", () => {
  // The picker's rule: "Restore original name" only when the name differs from the one the app came with.
  it.each([
    [{}, ['Rename application', 'Show app names']],
    [{ mail: 'Mail' }, ['Rename application', 'Show app names']],
    [{ mail: 'Post' }, ['Rename application', 'Restore original name', 'Show app names']],
  ])('with the renames %o offers %o', (appRenames: Record<string, string>, entries) => {
    useAppStore.setState({ locale: 'en', appRenames, nativeApps: apps });
    const { container, getAllByRole } = setup({ hideAppLabels: true, showAppLabels: false });
    fireEvent.contextMenu(container.querySelector('[data-app-id="mail"]')!);
    expect(getAllByRole('menuitem').map((b) => b.textContent)).toEqual(entries);
  });
});

describe('renaming an app in the preview', () => {
  // A scrim when the card asks for one (without glass), else the label's own transparent look.
  it.each([
    [{ textLegibility: 'scrim' as const, liquidGlass: false }, { borderRadius: '7px', padding: '0px 6px' }, /^rgba\(/],
    [{ textLegibility: 'scrim' as const }, { borderStyle: 'none' }, /^transparent$/],
  ])('%o gives the field %o', (over, look, background) => {
    useAppStore.setState({ renamingAppId: 'notes' });
    const { container } = setup(over);
    const input = container.querySelector<HTMLInputElement>('[data-inline-name-input]')!;
    expect(input.value).toBe('Notes');
    for (const [k, v] of Object.entries(look)) expect(input.style.getPropertyValue(k.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`))).toBe(v);
    expect(input.style.background).toMatch(background);
  });
});

describe('EditorPreview with the store', () => {
  // The band shows a picture with a known luma: the preview stores the text colour it resolves.
  const live = { liveBackdrop: true, glassUrl: 'wall.png' };

  it('opens a folder without recording an undo step for its resolved text colour', () => {
    openFolder({});
    render(<Live {...live} />);
    expect(useAppStore.getState().draftFolder!.resolvedFontColor).not.toBeNull();
    expect(useAppStore.getState().draftHistory).toHaveLength(0);
  });

  it('walks back through earlier edits after the background changed', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      openFolder({ name: 'First' });
      render(<Live {...live} />);
      act(() => useAppStore.getState().updateDraft({ name: 'Second' }));
      vi.setSystemTime(Date.now() + 1000);
      act(() => useAppStore.getState().updateDraft({ name: 'Third' }));
      vi.setSystemTime(Date.now() + 1000);
      // A darker wallpaper: the resolved text colour changes.
      act(() => useAppStore.setState({ wallpaperLuma: 20 }));
      const before = useAppStore.getState().draftFolder!.resolvedFontColor;
      act(() => useAppStore.getState().undoDraft());
      expect(useAppStore.getState().draftFolder!.name).toBe('Second');
      act(() => useAppStore.getState().undoDraft());
      expect(useAppStore.getState().draftFolder!.name).toBe('First');
      expect(useAppStore.getState().draftFolder!.resolvedFontColor).toEqual(before);
    } finally {
      vi.useRealTimers();
    }
  });

  it('stays on its page when an app is inserted there, and follows an app appended at the end', () => {
    openFolder({ apps: many(20), gridCols: '4', gridRows: '2' });
    render(<Live />);
    expect(useAppStore.getState().previewPageMeta.count).toBe(3);
    const insert = (list: AppItem[]) => act(() => useAppStore.getState().updateDraft({ apps: list }));
    const cur = () => useAppStore.getState().draftFolder!.apps;
    insert([...cur().slice(0, 2), { ...many(1)[0], id: 'new1' }, ...cur().slice(2)]);
    expect(useAppStore.getState().previewPage).toBe(0);
    insert([...cur(), { ...many(1)[0], id: 'new2' }]);
    expect(useAppStore.getState().previewPage).toBe(2);
  });

  it('opens another folder on its first page', () => {
    useAppStore.setState({ draftFolder: { ...newFolderRecord('en'), id: 'f_blank', apps: [] } });
    render(<Live />);
    const f = { ...newFolderRecord('en'), id: 'f_paged', apps: many(20), gridCols: '4', gridRows: '2' };
    act(() => useAppStore.setState({ folders: [f] }));
    act(() => useAppStore.getState().setEditingId('f_paged'));
    expect(useAppStore.getState().previewPageMeta.count).toBe(3);
    expect(useAppStore.getState().previewPage).toBe(0);
  });

  it('opens a folder of two declared pages on its first page, not its empty second', () => {
    vi.useFakeTimers();
    try {
      useAppStore.setState({ draftFolder: { ...newFolderRecord('en'), id: 'f_blank', apps: [] } });
      render(<Live />);
      const f = { ...newFolderRecord('en'), id: 'f_two', apps: many(3), pages: 2 };
      act(() => useAppStore.setState({ folders: [f] }));
      act(() => useAppStore.getState().setEditingId('f_two'));
      expect(useAppStore.getState().previewPageMeta.count).toBe(2);
      act(() => vi.advanceTimersByTime(2000));
      expect(useAppStore.getState().previewPage).toBe(0);
      // A page the user adds still slides into view.
      act(() => useAppStore.getState().updateDraft({ pages: 3 }));
      act(() => vi.advanceTimersByTime(2000));
      expect(useAppStore.getState().previewPage).toBe(2);
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ['regular', '400'],
    ['medium', '500'],
    ['semibold', '600'],
  ] as const)('draws a %s title at the popup\u2019s weight %s', (w, want) => {
    const { container } = setup({ textWeight: w });
    const title = container.querySelector('[data-folder-title] span span') as HTMLElement;
    expect(title.style.fontWeight).toBe(want);
  });

  it('names the page-dot halves by what they do in a right-to-left layout', () => {
    act(() => useAppStore.getState().setLocale('he'));
    openFolder({ apps: many(20), gridCols: '4', gridRows: '2' });
    const { container } = render(<Live />);
    const left = container.querySelector('[data-page-dots] button') as HTMLButtonElement;
    expect(left.style.left).toBe('0px');
    const next = left.getAttribute('aria-label');
    fireEvent.pointerDown(left);
    expect(useAppStore.getState().previewPage).toBe(1);
    act(() => useAppStore.getState().setLocale('en'));
    expect(next).toBe(tFor('he', 'preview.nextPage'));
  });
});
