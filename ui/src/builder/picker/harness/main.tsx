// A page that mounts the application picker over a large catalogue, for the
// typing benchmark (bench/picker_search.mjs).

import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../../core/theme/theme.css';
import { applyAccentVars, DEMO_APP_LIST, installStyle, setSoundsOn, type AppItem } from '../../../core';
import { AppPicker } from '../AppPicker';
import { benchApps } from './fixture';

const count = Number(new URLSearchParams(location.search).get('apps') ?? 400);
// Glyphs of the demonstration list, so every row draws an icon like the real list does.
const glyphs = DEMO_APP_LIST.map((a) => a.icon);
const apps: AppItem[] = benchApps(count).map((a, i) => ({ ...a, icon: glyphs[i % glyphs.length] }));

function Harness() {
  const [ids, setIds] = useState<string[]>([]);
  return (
    <AppPicker
      allApps={apps}
      selectedIds={ids}
      onToggle={(id) => setIds((cur) => (cur.includes(id) ? cur.filter((x) => x !== id) : [...cur, id]))}
      onClear={() => setIds([])}
      onCollapse={() => {}}
    />
  );
}

applyAccentVars();
// Headless browsers open an audio context slowly; the sounds are not what is measured.
if (new URLSearchParams(location.search).get('sounds') === '0') setSoundsOn(false);
createRoot(document.getElementById('stage') as HTMLElement).render(<Harness />);
// Diagnostic: without backdrop blur and masks (what they cost in software rendering).
if (new URLSearchParams(location.search).get('plain') === '1') {
  installStyle(
    'vk-harness-plain',
    '[data-apps-picker], [data-apps-picker] * { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; -webkit-mask-image: none !important; mask-image: none !important; }',
  );
}
