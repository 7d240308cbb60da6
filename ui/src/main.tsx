import { StrictMode, lazy, Suspense } from 'react';
import { createRoot } from 'react-dom/client';
import './core/theme/theme.css';
import { isPopupWindow } from './core/shell';
import { ErrorBoundary, ErrorNotice } from './kit';

const MainWindowRoot = lazy(() => import('./builder/MainWindowRoot'));
const PopupWindowRoot = lazy(() => import('./popup/PopupWindowRoot'));

console.info('[vk] page start');

const Root = isPopupWindow() ? PopupWindowRoot : MainWindowRoot;

function AppRoot() {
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

createRoot(document.getElementById('root') as HTMLElement).render(<AppRoot />);
