// Minimal popup root: mounts the persisted store (which never saves the
// library from this page) and shows the draft folder or the first folder.

import { mountPersistedStore } from '../core/boot';
import { ThemeSync } from '../core/theme/theme';
import { FONT_STACK, TYPE_SCALE } from '../core/theme/type';
import { useAppStore } from '../core/store/useAppStore';

let mounted = false;

export default function PopupWindowRoot() {
  if (!mounted) {
    mounted = true;
    mountPersistedStore('popup');
  }
  const folder = useAppStore((s) => s.draftFolder ?? s.folders[0] ?? null);
  return (
    <div style={{ fontFamily: FONT_STACK, padding: 16 }} data-popup-root="">
      <ThemeSync />
      {folder ? (
        <div data-popup-card="">
          <div style={TYPE_SCALE.title}>{folder.name}</div>
          <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8, marginTop: 8 }}>
            {folder.apps.map((a) => (
              <span key={a.id} style={TYPE_SCALE.callout}>
                {a.label}
              </span>
            ))}
          </div>
        </div>
      ) : null}
    </div>
  );
}
