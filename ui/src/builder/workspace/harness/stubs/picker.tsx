// Stand-in picker for the harness while the real one is missing.
import type { AppItem } from '../../../../core';
export { dragBus } from '../../../picker/dragBus';
export { useOverlayScrollbar } from '../../../picker/useOverlayScrollbar';

export function AppPicker({ allApps, selectedIds, onToggle }: { allApps: AppItem[]; selectedIds: string[]; onToggle: (id: string) => void; [k: string]: unknown }) {
  return (
    <div data-apps-picker="" style={{ height: '100%', overflow: 'auto' }}>
      {allApps
        .filter((a) => !selectedIds.includes(a.id))
        .map((a) => (
          <div key={a.id} data-picker-item={a.id} onClick={() => onToggle(a.id)} style={{ padding: 6, cursor: 'pointer' }}>
            {a.label}
          </div>
        ))}
    </div>
  );
}
