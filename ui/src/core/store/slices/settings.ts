// The settings slice: the popup's behaviour, the application's options
// (start at login, menu-bar item, theme, accent, language, sounds, updates,
// shortcuts, Creator mode), and the settings kept in the document that this
// version reads nowhere.

import type { StateCreator } from 'zustand';
import { type LocaleCode } from '../../i18n/translate';
import { nativeOr } from '../../native/commands';
import { setAutostart, setTrayVisible } from '../../native/wrappers';
import { isNativeShell } from '../../shell';
import { applyAccentVars, isAccentId, setActiveAccent, type AccentId } from '../../theme/accent';
import { setSoundsOn } from '../../theme/sounds';
import { DEFAULT_SHORTCUTS, type ShortcutAction } from '../../theme/shortcuts';
import { resolveThemePref, type ThemePref } from '../../theme/themePref';
import { snapWindowScale, type FolderPatch } from '../model';
import type { AppState } from '../state';
import { clamp, fieldSetter, ownSet, roundTo, storedPart } from './helpers';

const SETTINGS_STORED = [
  'showPopupHeader',
  'closeOnMouseLeave',
  'hoverIconZoom',
  'popoverSize',
  'parallaxStrength',
  'parallaxDirection',
  'parallaxInvert',
  'swipeSpeed',
  'folderPlacement',
  'folderAlwaysOnTop',
  'dockGlassMode',
  'launchAtLogin',
  'themePref',
  'accentColor',
  'locale',
  'soundEnabled',
  'shareAnalytics',
  'updateMode',
  'shortcuts',
  'creatorMode',
  'showInDock',
  'dockIconOpens',
  'hideNameLabels',
  'showNavArrows',
  'folderOpenTrigger',
  'unpinMode',
  'settingsTab',
  'favoriteGalleryPresetIds',
  'tileIconRecents',
] as const;

export interface SettingsData {
  // popup
  showPopupHeader: boolean;
  openOnHover: boolean;
  closeAfterLaunch: boolean;
  closeOnMouseLeave: boolean;
  hoverIconZoom: boolean;
  popoverSize: number;
  parallaxStrength: number;
  parallaxDirection: 'vertical' | 'horizontal' | 'all';
  parallaxInvert: boolean;
  swipeSpeed: string;
  folderPlacement: 'dock' | 'tray' | 'center';
  folderAlwaysOnTop: boolean;
  dockGlassMode: 'wallpaper' | 'windows';
  // application
  launchAtLogin: boolean;
  showMenuBarIcon: boolean;
  themePref: ThemePref;
  accentColor: AccentId;
  matchSystemAccent: boolean;
  locale: LocaleCode;
  reduceTransparency: boolean;
  reduceMotion: boolean;
  soundEnabled: boolean;
  shareAnalytics: boolean;
  updateMode: 'automatic' | 'manual';
  shortcuts: Record<ShortcutAction, string>;
  creatorMode: boolean;
  creatorToggleNonce: number;
  // kept in the document, read by nothing in this version
  showInDock: boolean;
  dockIconOpens: string;
  hideNameLabels: boolean;
  showNavArrows: boolean;
  folderOpenTrigger: string;
  unpinMode: string;
  settingsTab: string;
  favoriteGalleryPresetIds: string[];
  tileIconRecents: string[];
}

export interface SettingsActions {
  setDockGlassMode(mode: SettingsData['dockGlassMode']): void;
  setSwipeSpeed(v: string): void;
  setFolderPlacement(v: SettingsData['folderPlacement']): void;
  setFolderAlwaysOnTop(v: boolean): void;
  setCloseAfterLaunch(v: boolean): void;
  setCloseOnMouseLeave(v: boolean): void;
  setHoverIconZoom(v: boolean): void;
  setParallaxDirection(v: SettingsData['parallaxDirection']): void;
  setParallaxInvert(v: boolean): void;
  setShareAnalytics(v: boolean): void;
  setUpdateMode(v: SettingsData['updateMode']): void;
  setReduceMotion(v: boolean): void;
  setPopoverSize(v: number): void;
  setParallaxStrength(v: number): void;
  setLaunchAtLogin(on: boolean): void;
  setShowMenuBarIcon(on: boolean): void;
  setSoundEnabled(on: boolean): void;
  setReduceTransparency(on: boolean): void;
  setAccentColor(id: AccentId): void;
  setMatchSystemAccent(on: boolean): void;
  syncSystemAccent(): Promise<void>;
  setThemePref(pref: ThemePref): void;
  setLocale(code: LocaleCode): void;
  setCreatorMode(on: boolean): void;
  setShortcut(action: ShortcutAction, accel: string): void;
  resetShortcuts(): void;
  /** Replaces the whole map of application shortcuts. */
  setShortcuts(map: Record<ShortcutAction, string>): void;
  /** Takes the system's word on starting at login, without telling the system again. */
  adoptLaunchAtLogin(on: boolean): void;
  addRecentTileIcon(id: string): void;
}

export type SettingsSlice = SettingsData & SettingsActions;

export function settingsData(): SettingsData {
  return {
    ...storedPart(SETTINGS_STORED),
    openOnHover: false,
    closeAfterLaunch: true,
    showMenuBarIcon: true,
    matchSystemAccent: false,
    reduceTransparency: false,
    reduceMotion: false,
    creatorToggleNonce: 0,
  };
}

const SYSTEM_ACCENTS: Record<number, AccentId> = {
  [-1]: 'blue',
  0: 'red',
  1: 'orange',
  2: 'orange',
  3: 'green',
  4: 'blue',
  5: 'purple',
  6: 'purple',
};

export const createSettingsSlice: StateCreator<AppState, [], [], SettingsSlice> = (rawSet, get) => {
  const set = ownSet<SettingsData>(rawSet);
  const setter = fieldSetter(set);
  return {
    ...settingsData(),
    setDockGlassMode: setter('dockGlassMode'),
    setSwipeSpeed: setter('swipeSpeed'),
    setFolderPlacement: setter('folderPlacement'),
    setFolderAlwaysOnTop: setter('folderAlwaysOnTop'),
    setCloseAfterLaunch: setter('closeAfterLaunch'),
    setCloseOnMouseLeave: setter('closeOnMouseLeave'),
    setHoverIconZoom: setter('hoverIconZoom'),
    setParallaxDirection: setter('parallaxDirection'),
    setParallaxInvert: setter('parallaxInvert'),
    setShareAnalytics: setter('shareAnalytics'),
    setUpdateMode: setter('updateMode'),
    setReduceMotion: setter('reduceMotion'),
    setPopoverSize: (v) => set({ popoverSize: snapWindowScale(v) }),
    setParallaxStrength: (v) => set({ parallaxStrength: clamp(roundTo(v, 10), 0, 200) }),
    setLaunchAtLogin(on) {
      set({ launchAtLogin: on });
      void setAutostart(on);
    },
    setShowMenuBarIcon(on) {
      set({ showMenuBarIcon: on });
      void setTrayVisible(on);
    },
    setSoundEnabled(on) {
      set({ soundEnabled: on });
      setSoundsOn(on);
    },
    setReduceTransparency(on) {
      set({ reduceTransparency: on });
      if (typeof document !== 'undefined') document.documentElement.classList.toggle('vk-reduce-transparency', on);
    },
    setAccentColor(id) {
      if (!isAccentId(id)) return;
      setActiveAccent(id);
      applyAccentVars();
      set({ accentColor: id });
    },
    setMatchSystemAccent(on) {
      set({ matchSystemAccent: on });
      if (on) void get().syncSystemAccent();
    },
    async syncSystemAccent() {
      if (!get().matchSystemAccent || !isNativeShell()) return;
      const code = await nativeOr('get_system_accent', {}, 4);
      const accent = SYSTEM_ACCENTS[typeof code === 'number' ? code : 4] ?? 'blue';
      if (accent !== get().accentColor) get().setAccentColor(accent);
    },
    setThemePref(pref) {
      set({ themePref: pref });
      // A draft in the plain white or black of the other theme follows the new one.
      const d = get().draftFolder;
      if (!d || d.presetId) return;
      const dark = resolveThemePref(pref) === 'dark';
      const nu = dark ? 'black' : 'white';
      const old = dark ? 'white' : 'black';
      if (d.bgColor !== old) return;
      const patch: FolderPatch = { bgColor: nu };
      if (d.popupColor === old) patch.popupColor = nu;
      get().updatePresetParams(patch);
    },
    setLocale(code) {
      set({ locale: code });
      get().renameDefaultFolders(code);
    },
    setCreatorMode: (on) => set((s) => ({ creatorMode: on, creatorToggleNonce: s.creatorToggleNonce + 1 })),
    setShortcut: (action, accel) => set((s) => ({ shortcuts: { ...s.shortcuts, [action]: accel } })),
    resetShortcuts: () => set({ shortcuts: { ...DEFAULT_SHORTCUTS } }),
    setShortcuts: (map) => set({ shortcuts: map }),
    adoptLaunchAtLogin: (on) => set({ launchAtLogin: on }),
    addRecentTileIcon(id) {
      if (!id) return;
      set((s) => ({ tileIconRecents: [id, ...s.tileIconRecents.filter((x) => x !== id)].slice(0, 6) }));
    },
  };
};
