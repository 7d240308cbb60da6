import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { _resetStore, useAppStore } from '../../core';
import { AppContextMenu } from './AppContextMenu';

beforeEach(() => {
  _resetStore();
  useAppStore.setState({ locale: 'en' });
});
afterEach(cleanup);

describe('AppContextMenu', () => {
  it('offers restoring an app name only when it was renamed', () => {
    const a = { id: 'com.apple.Safari', label: 'Browser', bg: '#fff', cat: 'x' };
    const { unmount } = render(<AppContextMenu app={a} x={0} y={0} onClose={() => undefined} extraItems={[{ label: 'Remove from folder', onSelect: () => undefined }]} />);
    expect(screen.getAllByRole('menuitem').map((b) => b.textContent)).toEqual(['Rename application', 'Remove from folder']);
    unmount();
    useAppStore.setState({ appRenames: { 'com.apple.Safari': 'Browser' } });
    render(<AppContextMenu app={a} x={0} y={0} onClose={() => undefined} />);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Restore original name' }));
    expect(useAppStore.getState().appRenames['com.apple.Safari']).toBeUndefined();
  });
});
