// Keyframes of the animated backgrounds drawn with CSS animations (gradients,
// fog, the storm, shooting stars), added to the page once, and the rule that
// pauses every CSS animation of the page while its window is hidden. The
// sprites of particles and snow move through `motion.ts`.

import { installStyle } from '../core';
import { PAUSED_ATTRIBUTE } from './playState';

const CSS = `
@keyframes vk-grad-diag { 0% { background-position: 0% 0%; } 50% { background-position: 100% 100%; } 100% { background-position: 0% 0%; } }
@keyframes vk-grad-horz { 0% { background-position: 0% 50%; } 50% { background-position: 100% 50%; } 100% { background-position: 0% 50%; } }
@keyframes vk-grad-vert { 0% { background-position: 50% 0%; } 50% { background-position: 50% 100%; } 100% { background-position: 50% 0%; } }
@keyframes vk-grad-hue { from { filter: hue-rotate(0deg); } to { filter: hue-rotate(360deg); } }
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
