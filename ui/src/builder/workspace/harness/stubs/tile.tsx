// Stand-in folder tile for the harness while the real renderer is missing.
import type { AppItem } from '../../../../core';
export * from '../../../../tile/glassTones';
export * from '../../../../tile/colorRules';
export * from '../../../../tile/gradients';

export function FolderIcon({ size = 64, apps = [] }: { size?: number; apps?: AppItem[]; [k: string]: unknown }) {
  return (
    <div style={{ width: size, height: size, borderRadius: size * 0.235, background: 'rgba(255,255,255,0.6)', display: 'grid', gridTemplateColumns: 'repeat(3, 1fr)', padding: size * 0.12, boxSizing: 'border-box', gap: size * 0.05 }}>
      {apps.slice(0, 9).map((a) => (
        <div key={a.id} style={{ background: a.bg, borderRadius: size * 0.04 }} />
      ))}
    </div>
  );
}
