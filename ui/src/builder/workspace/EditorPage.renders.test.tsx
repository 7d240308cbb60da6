import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { _resetStore, newFolderRecord, useAppStore, type AppItem } from '../../core';
import { EditorPage } from './EditorPage';

// Counts the draws of the preview card, the deepest part of the centre column.
const card = vi.hoisted(() => ({ renders: 0 }));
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

const APPS: AppItem[] = [
  { id: 'safari', label: 'Safari', bg: '#1d8df5', cat: 'Browsers' },
  { id: 'mail', label: 'Mail', bg: '#2a7af0', cat: 'Communication' },
];

beforeEach(() => {
  _resetStore();
  card.renders = 0;
});
afterEach(cleanup);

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
