import { StrictMode, lazy, Suspense } from 'react';
import { createRoot } from 'react-dom/client';
import './core/theme/theme.css';
import { isPopupWindow } from './core/shell';

const MainWindowRoot = lazy(() => import('./builder/MainWindowRoot'));
const PopupWindowRoot = lazy(() => import('./popup/PopupWindowRoot'));

console.info('[vk] page start');

const Root = isPopupWindow() ? PopupWindowRoot : MainWindowRoot;

function AppRoot() {
  return (
    <StrictMode>
      <Suspense fallback={<div id="vk-boot" />}>
        <Root />
      </Suspense>
    </StrictMode>
  );
}

createRoot(document.getElementById('root') as HTMLElement).render(<AppRoot />);
