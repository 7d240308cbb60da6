// Keyframes the folder card uses, added to the page once.

import { installStyle } from '../../core';

const CSS = `
@keyframes vk-popup-spin { to { transform: rotate(360deg); } }
@keyframes vk-popup-flash { 0% { opacity: 0; } 24% { opacity: 1; } 100% { opacity: 0; } }
@keyframes vk-tour-in { from { opacity: 0; } to { opacity: 1; } }
@keyframes vk-tour-step { from { opacity: 0; transform: translateY(3px); } to { opacity: 1; transform: none; } }
@keyframes vk-spark-particle {
  0%, 100% { opacity: 0; transform: scale(0.25); }
  50% { opacity: 1; transform: scale(1); }
}
`;

export function ensurePopupKeyframes(): void {
  installStyle('vk-popup-keyframes', CSS);
}
