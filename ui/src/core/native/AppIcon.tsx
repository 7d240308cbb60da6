import { useEffect, useState, type ComponentType, type CSSProperties } from 'react';
import type { AppIconProps, AppItem } from '../store/model';
import { cachedIcon, onIconReady, queueIconFetch } from './appList';
import { edgeColor, knownEdgeColor } from './edgeColor';

function useIconUrl(path: string): string {
  const [url, setUrl] = useState(() => cachedIcon(path) ?? '');
  useEffect(() => {
    if (url || !path) return;
    const now = cachedIcon(path);
    if (now) {
      setUrl(now);
      return;
    }
    const off = onIconReady(path, (u) => setUrl(u));
    queueIconFetch(path);
    return off;
  }, [path, url]);
  return url;
}

function useEdgeColor(url: string, wanted: boolean): string {
  const [color, setColor] = useState(() => (url ? knownEdgeColor(url) ?? 'transparent' : 'transparent'));
  useEffect(() => {
    if (!wanted || !url) return;
    let live = true;
    void edgeColor(url).then((c) => live && setColor(c));
    return () => {
      live = false;
    };
  }, [url, wanted]);
  return color;
}

const iconPaths = new WeakMap<object, string>();

/** A decorative picture covering its whole (positioned) box. */
export function BackdropPicture({ src, style }: { src: string; style?: CSSProperties }) {
  return (
    <img
      data-bg=""
      src={src}
      alt=""
      aria-hidden="true"
      draggable={false}
      style={{ position: 'absolute', inset: 0, width: '100%', height: '100%', objectFit: 'cover', ...style }}
    />
  );
}

/**
 * Waits, at most `limitMs`, until the icon of every application whose icon
 * comes from an installed application's file has been fetched (fetching the
 * ones nobody asked for yet). Answers how many are still missing.
 */
export function waitForAppIcons(apps: readonly AppItem[], limitMs: number): Promise<number> {
  const paths = new Set<string>();
  for (const a of apps) {
    const path = a.icon ? iconPaths.get(a.icon) : undefined;
    if (path && !cachedIcon(path)) paths.add(path);
  }
  if (paths.size === 0) return Promise.resolve(0);
  return new Promise((resolve) => {
    const offs: (() => void)[] = [];
    let timer: ReturnType<typeof setTimeout> | null = null;
    const finish = () => {
      if (timer) clearTimeout(timer);
      timer = null;
      for (const off of offs.splice(0)) off();
      resolve([...paths].filter((p) => !cachedIcon(p)).length);
    };
    for (const path of paths) {
      offs.push(
        onIconReady(path, () => {
          if ([...paths].every((p) => cachedIcon(p))) finish();
        }),
      );
      queueIconFetch(path);
    }
    timer = setTimeout(finish, limitMs);
  });
}

/** An icon component for one installed application. */
export function makeAppIcon(path: string, label: string): ComponentType<AppIconProps> {
  function AppIcon({ size = 24, round = false }: AppIconProps) {
    const url = useIconUrl(path);
    const fill = useEdgeColor(url, round);
    if (!url) {
      return (
        <span
          className="app-icon-skeleton"
          aria-hidden="true"
          style={{ display: 'inline-block', width: size, height: size, borderRadius: round ? '50%' : size * 0.22 }}
        />
      );
    }
    // A round icon sits on its own edge colour, its picture blurred behind it.
    if (!round) {
      return (
        <img src={url} alt={label} width={size} height={size} draggable={false} style={{ width: size, height: size, objectFit: 'contain' }} />
      );
    }
    const inner = Math.round(size * 0.88);
    return (
      <span
        style={{
          position: 'relative',
          display: 'inline-block',
          width: size,
          height: size,
          overflow: 'hidden',
          borderRadius: '50%',
          background: fill,
        }}
      >
        <BackdropPicture
          src={url}
          style={{ transform: 'scale(1.06)', filter: `blur(${Math.max(3, Math.round(size * 0.07))}px)`, pointerEvents: 'none' }}
        />
        <img
          src={url}
          alt={label}
          draggable={false}
          style={{ position: 'absolute', left: (size - inner) / 2, top: (size - inner) / 2, width: inner, height: inner }}
        />
      </span>
    );
  }
  AppIcon.displayName = `AppIcon(${label})`;
  iconPaths.set(AppIcon, path);
  return AppIcon;
}
