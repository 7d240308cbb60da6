import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render } from '@testing-library/react';
import { _resetStore, newFolderRecord, useAppStore, type AppItem, type FolderRecord } from '../../core';
import { EditorPreview, type EditorPreviewProps } from './EditorPreview';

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
    onNameEditingChange: vi.fn(),
  };
  const view = render(<EditorPreview draft={draft} apps={draft.apps} theme="light" fitScale={1} effZoom={1} {...calls} {...props} />);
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
