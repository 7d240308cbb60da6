// Render errors stop at a boundary: the part that failed shows a short
// notice (or a plain stand-in) while the rest of the window keeps working.

import { Component, type CSSProperties, type ErrorInfo, type ReactNode } from 'react';
import { useT } from '../core/i18n';

interface ErrorBoundaryProps {
  /** Where the boundary sits, for the log line. */
  where: string;
  /** What to show instead of the children; `reset` renders them again. */
  fallback: (error: Error, reset: () => void) => ReactNode;
  /** A change of this value renders the children again (for example another folder). */
  resetKey?: unknown;
  children?: ReactNode;
}

interface State {
  error: Error | null;
  key: unknown;
}

export class ErrorBoundary extends Component<ErrorBoundaryProps, State> {
  state: State = { error: null, key: this.props.resetKey };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  static getDerivedStateFromProps(props: ErrorBoundaryProps, state: State): Partial<State> | null {
    if (Object.is(props.resetKey, state.key)) return null;
    return { key: props.resetKey, error: null };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    const text = error instanceof Error ? `${error.name}: ${error.message}` : String(error);
    const stack = (info.componentStack ?? '').split('\n').filter(Boolean).slice(0, 4).join(' <');
    console.error(`[vk] render error in ${this.props.where}: ${text}${stack ? ` (at${stack})` : ''}`);
  }

  private reset = () => this.setState({ error: null });

  render(): ReactNode {
    if (this.state.error) return this.props.fallback(this.state.error, this.reset);
    return this.props.children;
  }
}

const NOTICE_STYLE: CSSProperties = {
  display: 'flex',
  flexDirection: 'column',
  alignItems: 'center',
  justifyContent: 'center',
  gap: 10,
  padding: 24,
  textAlign: 'center',
  color: 'var(--text-primary, #1d1d1f)',
  font: '13px -apple-system, BlinkMacSystemFont, system-ui, sans-serif',
};

const BUTTON_STYLE: CSSProperties = {
  marginTop: 4,
  padding: '6px 16px',
  borderRadius: 8,
  border: 'none',
  background: 'var(--brand, #0a84ff)',
  color: '#fff',
  font: 'inherit',
  fontWeight: 600,
  cursor: 'pointer',
};

/** A short notice that something could not be shown, with "Reload". */
export function ErrorNotice({ onReload, style, compact }: { onReload?: () => void; style?: CSSProperties; compact?: boolean }) {
  const t = useT();
  return (
    <div role="alert" data-error-notice="" style={{ ...NOTICE_STYLE, ...style }}>
      <div style={{ fontSize: compact ? 13 : 15, fontWeight: 600 }}>{t('error.title')}</div>
      {compact ? null : <div style={{ opacity: 0.75, maxWidth: 320 }}>{t('error.body')}</div>}
      <button type="button" data-error-reload="" style={BUTTON_STYLE} onClick={onReload ?? (() => location.reload())}>
        {t('error.reload')}
      </button>
    </div>
  );
}
