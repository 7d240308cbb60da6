// The store's data fields with their defaults.

import type { LocaleCode } from '../i18n/translate';
import type { ShortcutAction } from '../theme/shortcuts';
import type { AccentId } from '../theme/accent';
import type { ThemePref } from '../theme/themePref';
import type { AppItem, FolderRecord } from './model';
import type { StylePreset } from './presetSeam';
import { storedDefaults } from './repair';

export const PREVIEW_BLUE_WALLPAPER = '/assets/preview-blue-wallpaper-DeUOAreu.jpg';
export const PREVIEW_BLUE_LUMA = 161;

export interface Toast {
  id: string;
  text: string;
  kind: 'success' | 'info' | 'warning';
  /** A button on the toast (such as "Undo"), offered while it is shown. */
  action?: ToastAction;
}

export interface ToastAction {
  label: string;
  run(): void;
}

export interface UpdateProgress {
  phase: string;
  pct: number | null;
  downloaded?: number;
  total?: number | null;
}

export interface BakeFrameIcon {
  bw: number;
  bh: number;
  ix: number;
  iy: number;
  iw: number;
}
export interface BakeFramePopup {
  bw: number;
  bh: number;
  px: number;
  py: number;
  pw: number;
}

export interface AppData {
  // folders and editing
  folders: FolderRecord[];
  draftFolder: FolderRecord | null;
  draftHistory: FolderRecord[];
  draftHistAt: number;
  /** A continuous edit (a slider drag) in progress: 'recorded' once its undo step is taken. */
  draftGesture: 'idle' | 'open' | 'recorded';
  styleEditCount: number;
  editingId: string | null;
  publishedFolders: Record<string, FolderRecord>;
  presetModalOpen: boolean;
  presetModalStep: string;
  /** The preset the last folder was started from in the "New folder" modal. */
  pendingPreset: StylePreset | null;
  styleTab: string;
  previewPage: number;
  previewPageMeta: { count: number; cap: number };
  navRequest: 'folders' | 'settings' | null;
  lastPinnedFolderId: string | null;
  dockPopupViewed: boolean;
  // applications
  nativeApps: AppItem[] | null;
  /** The installed-application load: "pending" while it runs; "failed" is retried. */
  nativeAppsLoad: 'idle' | 'pending' | 'loaded' | 'failed';
  appRenames: Record<string, string>;
  renamingAppId: string | null;
  pendingNameEdit: boolean;
  appsSortMode: string;
  appsViewMode: string;
  sortMode: string;
  // wallpaper and preview background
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
  // dock
  dockPushSeq: number;
  dockTileStale: boolean;
  dockGlassMode: 'wallpaper' | 'windows';
  iconBakeFrame: BakeFrameIcon | null;
  popupBakeFrame: BakeFramePopup | null;
  // popup settings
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
  // application settings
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
  windowResizeInFlight: boolean;
  // onboarding, tips and rating
  onboardingActive: boolean;
  onboardingComplete: boolean;
  previewTipsDone: boolean;
  creatorTipsDone: boolean;
  pinReadyHintDone: boolean;
  refreshHintDone: boolean;
  colorPanelHintDone: boolean;
  folderTourDone: boolean;
  pinHintActive: boolean;
  ratePromptDone: boolean;
  ratePromptForce: boolean;
  ratePromptVisible: boolean;
  // updates
  updateModalOpen: boolean;
  updatePhase: 'notes' | 'downloading' | 'ready' | 'installing';
  updateProgress: UpdateProgress | null;
  /** What the last update step that failed was: the download or the install. */
  updateError: 'download' | 'install' | null;
  availableUpdateVersion: string | null;
  availableUpdateNotes: string | null;
  skippedUpdateVersions: string[];
  // transient
  toasts: Toast[];
  booted: boolean;
  _hasHydrated: boolean;
  appVersion: string | null;
  settingsPopupOpen: boolean;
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

export function initialData(): AppData {
  return {
    // The saved fields: their defaults are kept with their checks.
    ...storedDefaults(),
    draftFolder: null,
    draftHistory: [],
    draftHistAt: 0,
    draftGesture: 'idle',
    styleEditCount: 0,
    editingId: null,
    presetModalOpen: false,
    presetModalStep: 'folder-layouts',
    pendingPreset: null,
    previewPage: 0,
    previewPageMeta: { count: 1, cap: 1 },
    navRequest: null,
    lastPinnedFolderId: null,
    dockPopupViewed: false,
    nativeApps: null,
    nativeAppsLoad: 'idle',
    renamingAppId: null,
    pendingNameEdit: false,
    sortMode: 'category',
    wallpaperUrl: PREVIEW_BLUE_WALLPAPER,
    wallpaperLuma: 168,
    systemWallpaperIsBlueDefault: false,
    isSystemDefaultWallpaper: false,
    previewZoom: 100,
    dockPushSeq: 0,
    dockTileStale: false,
    iconBakeFrame: null,
    popupBakeFrame: null,
    openOnHover: false,
    closeAfterLaunch: true,
    showMenuBarIcon: true,
    matchSystemAccent: false,
    reduceTransparency: false,
    reduceMotion: false,
    creatorToggleNonce: 0,
    windowResizeInFlight: false,
    onboardingActive: false,
    pinHintActive: false,
    ratePromptForce: false,
    ratePromptVisible: false,
    updateModalOpen: false,
    updatePhase: 'notes',
    updateProgress: null,
    updateError: null,
    availableUpdateVersion: null,
    availableUpdateNotes: null,
    toasts: [],
    booted: false,
    _hasHydrated: false,
    appVersion: null,
    settingsPopupOpen: false,
  };
}
