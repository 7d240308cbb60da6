// The preview look slice: the picture behind the builder's previews (the
// desktop wallpaper, the built-in blue one or none), its brightness, and the
// preview's tint, blur, offset, light direction and zoom.

import type { StateCreator } from 'zustand';
import { isSystemDefaultWallpaper, loadDesktopWallpaper, permissionScreenRecording, requestScreenRecording } from '../../native/wrappers';
import type { AppState } from '../state';
import { clamp, fieldSetter, ownSet, roundTo, storedPart } from './helpers';

export const PREVIEW_BLUE_WALLPAPER = '/assets/preview-blue-wallpaper-DeUOAreu.jpg';
export const PREVIEW_BLUE_LUMA = 161;

const PREVIEW_STORED = [
  'useUserWallpaper',
  'previewBgMode',
  'previewBgTint',
  'previewBgOffsetX',
  'previewBgBlur',
  'previewLightDirX',
  'previewLightDirY',
] as const;

export interface PreviewLookData {
  wallpaperUrl: string;
  wallpaperLuma: number | null;
  systemWallpaperIsBlueDefault: boolean;
  isSystemDefaultWallpaper: boolean;
  useUserWallpaper: boolean;
  previewBgMode: 'wallpaper' | 'blue' | 'transparent';
  previewBgTint: number;
  previewBgOffsetX: number;
  previewBgBlur: number;
  previewLightDirX: number;
  previewLightDirY: number;
  previewZoom: number;
}

export interface PreviewLookActions {
  setPreviewBg(mode: PreviewLookData['previewBgMode']): void;
  setPreviewBgTint(v: number): void;
  setPreviewBgOffsetX(v: number): void;
  setPreviewBgBlur(v: number): void;
  setPreviewLightDir(x: number, y: number): void;
  setPreviewZoom(v: number): void;
  setUseUserWallpaper(on: boolean): Promise<void>;
  loadWallpaper(): Promise<void>;
  checkSystemDefaultWallpaper(): Promise<void>;
}

export type PreviewLookSlice = PreviewLookData & PreviewLookActions;

export function previewLookData(): PreviewLookData {
  return {
    ...storedPart(PREVIEW_STORED),
    wallpaperUrl: PREVIEW_BLUE_WALLPAPER,
    wallpaperLuma: 168,
    systemWallpaperIsBlueDefault: false,
    isSystemDefaultWallpaper: false,
    previewZoom: 100,
  };
}

function measureLuma(url: string): Promise<number | null | undefined> {
  return new Promise((resolve) => {
    if (typeof Image === 'undefined') return resolve(undefined);
    const img = new Image();
    img.crossOrigin = 'anonymous';
    img.onload = () => {
      try {
        const c = document.createElement('canvas');
        c.width = 16;
        c.height = 16;
        const ctx = c.getContext('2d');
        if (!ctx) return resolve(null);
        ctx.drawImage(img, 0, 0, 16, 16);
        const d = ctx.getImageData(0, 0, 16, 16).data;
        let sum = 0;
        for (let i = 0; i < 256; i++) sum += (299 * d[i * 4] + 587 * d[i * 4 + 1] + 114 * d[i * 4 + 2]) / 1000;
        resolve(sum / 256);
      } catch {
        resolve(null);
      }
    };
    img.onerror = () => resolve(undefined);
    img.src = url;
  });
}

export const createPreviewLookSlice: StateCreator<AppState, [], [], PreviewLookSlice> = (rawSet, get) => {
  const set = ownSet<PreviewLookData>(rawSet);
  const setter = fieldSetter(set);
  return {
    ...previewLookData(),
    setPreviewBg: setter('previewBgMode'),
    setPreviewBgTint: setter('previewBgTint'),
    setPreviewBgOffsetX: setter('previewBgOffsetX'),
    setPreviewBgBlur: setter('previewBgBlur'),
    setPreviewLightDir: (x, y) => set({ previewLightDirX: x, previewLightDirY: y }),
    setPreviewZoom: (v) => set({ previewZoom: clamp(roundTo(v, 5), 100, 160) }),
    async setUseUserWallpaper(on) {
      set({ useUserWallpaper: on });
      if (on) {
        if ((await permissionScreenRecording()) !== true) await requestScreenRecording();
      }
      await get().loadWallpaper();
    },
    async loadWallpaper() {
      const fallback = () => {
        if (get().wallpaperUrl !== PREVIEW_BLUE_WALLPAPER) set({ wallpaperUrl: PREVIEW_BLUE_WALLPAPER, wallpaperLuma: PREVIEW_BLUE_LUMA });
      };
      if (!get().useUserWallpaper) return fallback();
      if ((await permissionScreenRecording()) !== true) return fallback();
      // The option may be turned off while a load is under way: its own
      // load puts the preview wallpaper back, and this one installs nothing.
      if (!get().useUserWallpaper) return;
      const url = await loadDesktopWallpaper();
      if (!get().useUserWallpaper) return;
      if (!url || url === get().wallpaperUrl) return;
      const luma = await measureLuma(url);
      if (luma === undefined || !get().useUserWallpaper) return;
      set({ wallpaperUrl: url, wallpaperLuma: luma });
    },
    async checkSystemDefaultWallpaper() {
      const v = await isSystemDefaultWallpaper();
      if (v !== get().isSystemDefaultWallpaper) set({ isSystemDefaultWallpaper: v, systemWallpaperIsBlueDefault: v });
    },
  };
};
