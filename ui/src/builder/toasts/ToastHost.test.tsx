import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import { render, act, cleanup, fireEvent } from '@testing-library/react';
import { _resetStore, newFolderRecord, useAppStore } from '../../core';
import { ToastHost } from './ToastHost';
import { TOAST_ANIM_ID } from './toastLook';

const texts = (c: HTMLElement) => [...c.querySelectorAll('[data-toast-text]')].map((e) => e.textContent);

describe('ToastHost', () => {
  beforeEach(() => {
    _resetStore();
    vi.useFakeTimers();
    document.getElementById(TOAST_ANIM_ID)?.remove();
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it('renders nothing without toasts but installs its keyframes once', () => {
    const a = render(<ToastHost />);
    render(<ToastHost />);
    expect(a.container.querySelector('[data-toast-host]')).toBeNull();
    const styles = document.querySelectorAll(`#${TOAST_ANIM_ID}`);
    expect(styles).toHaveLength(1);
    expect(styles[0].textContent).toMatch(/@keyframes vk-toast-in[\s\S]*@keyframes vk-toast-out/);
  });

  it('stacks toasts in order, each with the glyph of its kind, and drops each 3.5 s after its own arrival', () => {
    const { container } = render(<ToastHost />);
    const show = useAppStore.getState().showToast;
    act(() => show('Pinned “A” to your Dock'));
    act(() => void vi.advanceTimersByTime(400));
    act(() => show('Update 2.0 is available', 'info'));
    act(() => void vi.advanceTimersByTime(400));
    act(() => show('Couldn’t pin “B”', 'warning'));

    const host = container.querySelector('[data-toast-host]') as HTMLElement;
    expect(host.getAttribute('role')).toBe('status');
    expect(host.getAttribute('aria-live')).toBe('polite');
    expect(host.style.pointerEvents).toBe('none');
    expect(texts(container)).toEqual(['Pinned “A” to your Dock', 'Update 2.0 is available', 'Couldn’t pin “B”']);
    expect([...container.querySelectorAll('[data-toast-glyph]')].map((g) => g.getAttribute('data-toast-glyph'))).toEqual(['check', 'info', 'bang']);
    expect((container.querySelector('[data-toast="warning"] circle') as SVGElement).getAttribute('fill')).toBe('#FF9F0A');
    expect((container.querySelector('[data-toast="success"] circle') as SVGElement).getAttribute('fill')).toBe('#BEDB45');

    act(() => void vi.advanceTimersByTime(3500 - 800 - 1));
    expect(texts(container)).toHaveLength(3);
    act(() => void vi.advanceTimersByTime(1));
    expect(texts(container)).toEqual(['Update 2.0 is available', 'Couldn’t pin “B”']);
    act(() => void vi.advanceTimersByTime(400));
    expect(texts(container)).toEqual(['Couldn’t pin “B”']);
    act(() => void vi.advanceTimersByTime(400));
    expect(container.querySelector('[data-toast-host]')).toBeNull();
  });

  it('dismissToast removes one toast at once', () => {
    const { container } = render(<ToastHost />);
    act(() => {
      useAppStore.getState().showToast('one');
      useAppStore.getState().showToast('two');
    });
    const first = useAppStore.getState().toasts[0].id;
    act(() => useAppStore.getState().dismissToast(first));
    expect(texts(container)).toEqual(['two']);
  });

  describe('when a folder is deleted', () => {
    const folder = (id: string, extra = {}) => newFolderRecord('en', { id, name: id.toUpperCase(), ...extra });
    const ids = () => useAppStore.getState().folders.map((f) => f.id);

    it('offers "Undo" for the toast’s life, bringing the folder back to its place with its picture and tile', async () => {
      const pinned = folder('f_b', { inDock: true, bgImage: 'data:image/png;base64,AAAA' });
      useAppStore.setState({ folders: [folder('f_a'), pinned, folder('f_c')], publishedFolders: { f_b: pinned } });
      const { container } = render(<ToastHost />);
      act(() => useAppStore.getState().deleteFolder('f_b'));
      await act(async () => {});
      expect(ids()).toEqual(['f_a', 'f_c']);
      expect(useAppStore.getState().publishedFolders.f_b).toBeUndefined();
      const undo = container.querySelector('[data-toast-action]') as HTMLButtonElement;
      expect(undo.textContent).toBe('Undo');
      act(() => void vi.advanceTimersByTime(3000));
      fireEvent.click(undo);
      expect(ids()).toEqual(['f_a', 'f_b', 'f_c']);
      const back = useAppStore.getState().folders[1];
      expect(back.bgImage).toBe('data:image/png;base64,AAAA');
      expect(back.inDock).toBe(true);
      expect(useAppStore.getState().publishedFolders.f_b).toEqual(pinned);
      expect(container.querySelector('[data-toast-host]')).toBeNull();
    });

    it('says "Undo" in the user’s language and offers nothing for a batch delete', async () => {
      useAppStore.setState({ folders: [folder('f_a'), folder('f_b')], locale: 'de' });
      const { container } = render(<ToastHost />);
      act(() => useAppStore.getState().deleteFolder('f_a'));
      await act(async () => {});
      expect(container.querySelector('[data-toast-action]')!.textContent).toBe('Widerrufen');
      act(() => useAppStore.getState().deleteFolder('f_b', { silent: true }));
      await act(async () => {});
      expect(container.querySelectorAll('[data-toast-action]')).toHaveLength(1);
    });
  });
});
