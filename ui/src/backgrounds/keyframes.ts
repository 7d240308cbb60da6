// Keyframes of the animated backgrounds, added to the page once, and the rule
// that pauses every CSS animation of the page while its window is hidden.

import { installStyle } from '../core';
import { PAUSED_ATTRIBUTE } from './playState';

const CSS = `
@keyframes vk-grad-diag { 0% { background-position: 0% 0%; } 50% { background-position: 100% 100%; } 100% { background-position: 0% 0%; } }
@keyframes vk-grad-horz { 0% { background-position: 0% 50%; } 50% { background-position: 100% 50%; } 100% { background-position: 0% 50%; } }
@keyframes vk-grad-vert { 0% { background-position: 50% 0%; } 50% { background-position: 50% 100%; } 100% { background-position: 50% 0%; } }
@keyframes vk-grad-hue { from { filter: hue-rotate(0deg); } to { filter: hue-rotate(360deg); } }
@keyframes vk-fx-col { from { transform: translate3d(0, var(--vk-from, -15%), 0); } to { transform: translate3d(0, var(--vk-to, 115%), 0); } }
@keyframes vk-fx-sway-spin { from { transform: translate(0) rotate(0); } to { transform: translate(var(--sway, 0px)) rotate(var(--spin, 0deg)); } }
@keyframes vk-fx-rise { 0% { opacity: 0; } 14%, 86% { opacity: var(--peak, .7); } 100% { opacity: 0; } }
@keyframes vk-fx-twinkle { 0%, 100% { opacity: .1; transform: scale(.5); } 50% { opacity: 1; transform: scale(1); } }
@keyframes vk-fx-drift { 0%, 100% { transform: translate(0, 0); } 25% { transform: translate(12px, -9px); } 50% { transform: translate(-7px, 7px); } 75% { transform: translate(9px, 5px); } }
@keyframes vk-fx-flicker { 0% { opacity: .25; } 40% { opacity: 1; } 70% { opacity: .5; } 100% { opacity: .25; } }
@keyframes vk-fx-wind { from { transform: translate(-3.5%); } to { transform: translate(3.5%); } }
@keyframes vk-fx-fall-y { from { transform: translate3d(0, -15%, 0); } to { transform: translate3d(0, 115%, 0); } }
@keyframes vk-fx-sway { 0%, 100% { transform: translate3d(calc(var(--sway, 10px) * -1), 0, 0); } 50% { transform: translate3d(var(--sway, 10px), 0, 0); } }
@keyframes vk-fx-leaf {
  0% { transform: rotate(var(--r0, 0deg)); opacity: var(--o, .7); }
  10% { opacity: var(--o, .7); }
  28% { transform: translate(var(--sw, 34px)) rotate(var(--r1, 90deg)); }
  46% { transform: translate(calc(var(--sw, 34px) * -.85)) rotate(calc(var(--r0, 0deg) - 35deg)); }
  64% { transform: translate(calc(var(--sw, 34px) * .7)) rotate(calc(var(--r1, 90deg) + 25deg)); }
  82% { transform: translate(calc(var(--sw, 34px) * -.5)) rotate(calc(var(--r0, 0deg) - 15deg)); }
  100% { transform: translate(calc(var(--sw, 34px) * .3)) rotate(calc(var(--r1, 90deg) + 10deg)); opacity: 0; }
}
@keyframes vk-fog-move { from { transform: translate(0); } to { transform: translate(-50%); } }
@keyframes vk-fog-op1 { 0% { opacity: .2; } 22% { opacity: .74; } 40% { opacity: .46; } 58% { opacity: .62; } 80% { opacity: .3; } 100% { opacity: .2; } }
@keyframes vk-fog-op2 { 0% { opacity: .74; } 25% { opacity: .36; } 50% { opacity: .22; } 80% { opacity: .5; } 100% { opacity: .74; } }
@keyframes vk-fog-op3 { 0% { opacity: .95; } 27% { opacity: .36; } 52% { opacity: .82; } 68% { opacity: .5; } 100% { opacity: .95; } }
@keyframes vk-fx-storm-flash { 0%, 1.6% { opacity: 0; } 2% { opacity: .95; } 2.6% { opacity: .2; } 3.1% { opacity: .8; } 4%, 100% { opacity: 0; } }
@keyframes vk-fx-cloud { 0% { transform: translate(-5%); } 50% { transform: translate(6%); } 100% { transform: translate(-5%); } }
@keyframes vk-fx-star-tail { 0% { width: 0; } 30% { width: var(--vk-star-len, 100px); } 100% { width: 0; } }
@keyframes vk-fx-star-shine { 0% { width: 0; } 50% { width: var(--vk-star-spark, 30px); } 100% { width: 0; } }
@keyframes vk-fx-star-shoot { from { transform: translate(0); } to { transform: translate(var(--vk-star-dist, 300px)); } }
html[${PAUSED_ATTRIBUTE}] *, html[${PAUSED_ATTRIBUTE}] *::before, html[${PAUSED_ATTRIBUTE}] *::after { animation-play-state: paused !important; }
`;

export function ensureFxKeyframes(): void {
  installStyle('vk-fx-keyframes', CSS);
}
