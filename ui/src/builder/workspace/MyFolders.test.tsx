import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { _resetStore, newFolderRecord, useAppStore } from '../../core';
import { DraftCoverCard, MyFolders } from './Sidebar';
import { localMidnight } from './ageGroups';
import { _resetPinFailures, emitPinResult } from '../../tile';

const now = new Date(2026, 2, 10, 15, 0).getTime();
const folder = (id: string, name: string, createdAt: number | undefined) =>
  ({ ...newFolderRecord('en'), id, name, createdAt, apps: [{ id: 'a', label: 'A', bg: '#123456', cat: 'Utilities' }] }) as ReturnType<typeof newFolderRecord>;

beforeEach(() => {
  _resetStore();
  _resetPinFailures();
});
afterEach(cleanup);

describe('MyFolders', () => {
  it('offers "Pin to Dock" again for a folder whose pin failed, and pushes to retry it', () => {
    useAppStore.setState({ folders: [{ ...folder('f1', 'One', now), inDock: true }] });
    const { container, getByText, queryByText } = render(<MyFolders now={now} />);
    const card = container.querySelector('[data-my-folder="f1"]') as HTMLElement;
    const menu = () => fireEvent.contextMenu(card, { clientX: 10, clientY: 10 });
    expect(card.hasAttribute('data-in-dock')).toBe(true);
    act(() => emitPinResult({ id: 'f1', ok: false, reason: 'refused' }));
    expect(card.hasAttribute('data-in-dock')).toBe(false);
    menu();
    expect(queryByText('Unpin from Dock')).toBeNull();
    const seq = useAppStore.getState().dockPushSeq;
    fireEvent.click(getByText('Pin to Dock'));
    expect(useAppStore.getState().dockPushSeq).toBe(seq + 1);
    expect(useAppStore.getState().folders[0].inDock).toBe(true);
  });

  it('Enter on a row of a card\'s menu runs the row only, never opening the card\'s folder', () => {
    useAppStore.setState({ folders: [folder('f1', 'One', now), folder('f2', 'Two', now)] });
    const { container, getByText } = render(<MyFolders now={now} />);
    const card = container.querySelector('[data-my-folder="f1"]') as HTMLElement;
    fireEvent.contextMenu(card, { clientX: 10, clientY: 10 });
    const row = getByText('Delete').closest('button') as HTMLElement;
    row.focus();
    fireEvent.keyDown(row, { key: 'Enter' });
    expect(useAppStore.getState().editingId).toBeNull();
  });

  it('draws a folder’s background picture on its library card and on the sidebar’s draft row', () => {
    const pic = 'data:image/png;base64,iVBORw0KGgo=';
    const f = { ...folder('f1', 'Pictured', now), bgImage: pic };
    useAppStore.setState({ folders: [f], draftFolder: f, editingId: 'f1' });
    const { container } = render(<><DraftCoverCard /><MyFolders now={now} /></>);
    const card = container.querySelector('[data-my-folder="f1"]') as HTMLElement;
    expect(card.querySelector(`img[src="${pic}"]`)).not.toBeNull();
    const cover = container.querySelector('[data-draft-cover]') as HTMLElement;
    expect(cover.querySelector(`img[src="${pic}"]`)).not.toBeNull();
  });

  it('groups the library under its age headings in store order', () => {
    useAppStore.setState({
      folders: [folder('f1', 'Old', undefined), folder('f2', 'Midnight', localMidnight(now)), folder('f3', 'Week', now - 3 * 86400000)],
    });
    const { container } = render(<MyFolders now={now} />);
    const groups = [...container.querySelectorAll('[data-age-group]')].map((g) => [
      g.getAttribute('data-age-group'),
      g.querySelector('div')?.textContent,
      [...g.querySelectorAll('[data-my-folder-name]')].map((n) => n.textContent),
    ]);
    expect(groups).toEqual([
      ['today', 'Today', ['Midnight']],
      ['week', 'This week', ['Week']],
      ['earlier', 'Earlier', ['Old']],
    ]);
  });

  it('deletes the selected folders silently in batch mode and leaves it', () => {
    useAppStore.setState({ folders: [folder('f1', 'One', now), folder('f2', 'Two', now), folder('f3', 'Three', now)] });
    const del = vi.fn();
    useAppStore.setState({ deleteFolder: del } as never);
    const { container, getByText } = render(<MyFolders now={now} />);
    fireEvent.click(getByText('Select'));
    expect(getByText('Select folders').closest('button')?.disabled).toBe(true);
    fireEvent.click(container.querySelector('[data-my-folder="f1"]')!);
    fireEvent.click(container.querySelector('[data-my-folder="f3"]')!);
    fireEvent.click(getByText('Delete 2'));
    expect(del.mock.calls).toEqual([
      ['f1', { silent: true }],
      ['f3', { silent: true }],
    ]);
    expect(getByText('Select')).toBeTruthy();
  });

  it('opens a folder with a click outside batch mode and shows the empty library', () => {
    useAppStore.setState({ folders: [folder('f1', 'One', now)] });
    const open = vi.fn();
    useAppStore.setState({ setEditingId: open } as never);
    const { container, getByText } = render(<MyFolders now={now} />);
    fireEvent.click(container.querySelector('[data-my-folder="f1"]')!);
    expect(open).toHaveBeenCalledWith('f1');
    act(() => useAppStore.setState({ folders: [] }));
    expect(getByText('No folders yet')).toBeTruthy();
  });

  it.each([
    ['a light grey folder at 0.1 as light tiles are drawn', { bgColor: 'grey', bgOpacity: 0.1 }, ', 0.65)'],
    ['a blue folder at its own opacity', { bgColor: 'blue', bgOpacity: 0.4 }, ', 0.4)'],
  ])('shows %s', (_what, look, alpha) => {
    useAppStore.setState({ folders: [{ ...folder('f1', 'One', now), ...look }] });
    const { container } = render(<MyFolders now={now} />);
    const box = container.querySelector('[data-my-folder="f1"] [data-tile-box]') as HTMLElement;
    expect(box.style.backgroundImage).toContain(alpha);
  });
});
