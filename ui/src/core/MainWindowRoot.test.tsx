import { describe, it, expect } from 'vitest';
import { render, screen, fireEvent, act } from '@testing-library/react';
import MainWindowRoot from './MainWindowRoot';
import { useAppStore } from './store/useAppStore';
import { PERSIST_KEY } from './persist/persist';

describe('when the builder starts outside the shell', () => {
  it('loads the stored library, adds folders, saves them and follows the language', async () => {
    localStorage.setItem(
      PERSIST_KEY,
      JSON.stringify({ state: { folders: [{ id: 'f_stored01', name: 'Work', apps: [{ id: 'mail', label: 'Mail', bg: '#000', cat: 'Communication' }] }], locale: 'en', onboardingComplete: true }, version: 6 }),
    );
    render(<MainWindowRoot />);
    await act(async () => {
      await new Promise((r) => setTimeout(r, 20));
    });
    expect(useAppStore.getState()._hasHydrated).toBe(true);
    expect(screen.getByText('Work')).toBeTruthy();
    fireEvent.click(screen.getByText('New folder'));
    expect(screen.getAllByText('New folder').length).toBe(2);
    await act(async () => {
      await new Promise((r) => setTimeout(r, 0));
    });
    const saved = JSON.parse(localStorage.getItem(PERSIST_KEY) as string);
    expect(saved.state.folders.map((f: { name: string }) => f.name)).toEqual(['New folder', 'Work']);
    fireEvent.change(document.querySelector('[data-locale-select]') as HTMLSelectElement, { target: { value: 'de' } });
    expect(screen.getByText('Meine Ordner')).toBeTruthy();
    expect(screen.getAllByText('Neuer Ordner').length).toBe(2);
    expect(document.documentElement.lang).toBe('de');
    fireEvent.change(document.querySelector('[data-locale-select]') as HTMLSelectElement, { target: { value: 'he' } });
    expect(document.documentElement.dir).toBe('rtl');
  });
});
