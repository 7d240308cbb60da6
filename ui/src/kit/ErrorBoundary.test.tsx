import { describe, it, expect, vi, afterEach } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { ErrorBoundary, ErrorNotice } from './ErrorBoundary';

function Folder({ name }: { name: unknown }) {
  return <div data-testid="folder">{(name as string).toUpperCase()}</div>;
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('a render error', () => {
  it('shows the fallback instead of a blank part, logs it, and draws again for another record', () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const view = (name: unknown) => (
      <div>
        <span data-testid="sibling">list</span>
        <ErrorBoundary where="test folder" resetKey={name} fallback={() => <ErrorNotice compact onReload={() => undefined} />}>
          <Folder name={name} />
        </ErrorBoundary>
      </div>
    );
    const { rerender } = render(view(null));
    expect(screen.getByRole('alert').textContent).toContain('Reload');
    expect(screen.getByTestId('sibling')).toBeTruthy();
    expect(logged.mock.calls.some((c) => String(c[0]).startsWith('[vk] render error in test folder'))).toBe(true);
    rerender(view('work'));
    expect(screen.getByTestId('folder').textContent).toBe('WORK');
  });

  it('"Reload" calls the given reload', () => {
    const reload = vi.fn();
    render(<ErrorNotice onReload={reload} />);
    act(() => fireEvent.click(screen.getByText('Reload')));
    expect(reload).toHaveBeenCalledTimes(1);
  });
});
