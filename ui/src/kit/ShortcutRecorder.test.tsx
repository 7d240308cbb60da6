import { describe, it, expect, vi, afterEach } from 'vitest';
import { render, fireEvent, cleanup, screen } from '@testing-library/react';
import { ShortcutRecorder } from './ShortcutRecorder';
import { useAppStore } from '../core';

afterEach(cleanup);

function record(accel: string, others: string[], key: KeyboardEventInit) {
  useAppStore.setState({ locale: 'en' });
  const onChange = vi.fn();
  render(<ShortcutRecorder accel={accel} others={others} onChange={onChange} />);
  fireEvent.click(screen.getByLabelText('Set key'));
  expect(screen.getByText('Press a letter or digit…')).toBeTruthy();
  fireEvent.keyDown(window, key);
  return onChange;
}

describe('when the recorder listens', () => {
  it('refuses a system combination with "Used by macOS"', () => {
    const onChange = record('', [], { key: 'c', metaKey: true });
    expect(screen.getByRole('status').textContent).toBe('Used by macOS');
    expect(onChange).not.toHaveBeenCalled();
  });

  it('refuses another action\'s shortcut with "Already used"', () => {
    const onChange = record('Ctrl+Alt+T', ['Ctrl+Alt+N'], { key: 'n', ctrlKey: true, altKey: true });
    expect(screen.getByRole('status').textContent).toBe('Already used');
    expect(onChange).not.toHaveBeenCalled();
  });

  it('asks for a modifier when none is held and accepts a valid one', () => {
    record('', [], { key: 'k' });
    expect(screen.getByRole('status').textContent).toBe('Add a modifier');
    cleanup();
    const onChange = record('Ctrl+Alt+T', [], { key: 'j' });
    expect(onChange).toHaveBeenCalledWith('Ctrl+Alt+J');
  });

  it('records Option+Shift+digit by the physical key, in the stored order', () => {
    // On macOS the key produces "›"; only the code tells the digit.
    const onChange = record('', [], { key: '›', code: 'Digit4', altKey: true, shiftKey: true, metaKey: true });
    expect(onChange).toHaveBeenCalledWith('Alt+Shift+Cmd+4');
  });
});
