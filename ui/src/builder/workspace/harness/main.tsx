// Harness page: the workspace alone over the store, outside the shell.
import { createRoot } from 'react-dom/client';
import '../../../core/theme/theme.css';
import { ThemeSync, useAppStore } from '../../../core';
import { BuilderShell } from '../BuilderShell';

const w = window as unknown as { vkStore: typeof useAppStore };
w.vkStore = useAppStore;
useAppStore.setState({ _hasHydrated: true });
setTimeout(() => useAppStore.setState({ booted: true }), 100);

createRoot(document.getElementById('root') as HTMLElement).render(
  <>
    <ThemeSync />
    <BuilderShell />
  </>,
);
