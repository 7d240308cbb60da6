import { StrictMode, lazy, Suspense, type ComponentType } from 'react';
import { createRoot } from 'react-dom/client';
import './core/theme/theme.css';
import { isPopupWindow } from './core/shell';
import { ErrorBoundary, ErrorNotice } from './kit';

const PopupWindowRoot = lazy(() => import('./popup/PopupWindowRoot'));

console.info('[vk] page start');

function AppRoot({ Root }: { Root: ComponentType }) {
  return (
    <StrictMode>
      {/* The last stop for a render error: a notice with "Reload", never a blank window. */}
      <ErrorBoundary where={isPopupWindow() ? 'popup page' : 'builder page'} fallback={() => <ErrorNotice style={{ height: '100%' }} />}>
        <Suspense fallback={<div id="vk-boot" />}>
          <Root />
        </Suspense>
      </ErrorBoundary>
    </StrictMode>
  );
}

const root = createRoot(document.getElementById('root') as HTMLElement);
if (isPopupWindow()) root.render(<AppRoot Root={PopupWindowRoot} />);
else {
  // The builder is drawn once its root and workspace code are in (the boot
  // spinner shows meanwhile): its first draw then holds the workspace.
  void import('./builder/MainWindowRoot')
    .then(async (m) => {
      await m.startBuilderPage();
      return m.default;
    })
    .then(
      (Root) => root.render(<AppRoot Root={Root} />),
      (e: unknown) => {
        // Code that cannot be loaded: the error notice with "Reload".
        const Failed = (): never => {
          throw e;
        };
        root.render(<AppRoot Root={Failed} />);
      },
    );
}
