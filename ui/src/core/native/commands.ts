// The program's own native commands as data: name -> argument and result
// types. `callNative` passes errors on; `nativeOr` answers a neutral value
// outside the shell and on any error.

import { invoke, isNativeShell } from '../shell';

/** A folder in the Dock: its id and its tile's title (the native side reads `label`). */
export interface HoverItem {
  id: string;
  label: string;
}

interface NativeAppEntry {
  id: string;
  label: string;
  path: string;
  bundle_id?: string | null;
}

interface NativeCommands {
  quit_app: [Record<string, never>, null];
  launch_app: [{ bundleId: string }, null];
  system_info: [Record<string, never>, [string, string]];
  reveal_popup: [Record<string, never>, null];
  restart_dock: [Record<string, never>, null];
  present_popup: [
    { width: number; height: number; radius: number; placement?: string | null; floatX?: number | null; floatY?: number | null },
    null,
  ];
  set_dock_icon: [{ pngBase64: string }, null];
  set_hover_open: [{ enabled: boolean; items: HoverItem[] }, null];
  reveal_builder: [Record<string, never>, null];
  popup_safe_zone: [{ placement?: string | null; floatX?: number | null; floatY?: number | null }, [number, number]];
  get_app_version: [Record<string, never>, string];
  show_share_sheet: [{ url: string }, null];
  set_popup_on_top: [{ on: boolean }, null];
  rename_dock_tile: [{ id: string; name: string }, null];
  set_tray_visible: [{ visible: boolean }, null];
  get_system_accent: [Record<string, never>, number];
  show_folder_popup: [Record<string, never>, null];
  open_folder_popup: [{ id: string }, null];
  hide_folder_popup: [{ id?: string }, null];
  dock_pinned_stems: [Record<string, never>, string[]];
  list_applications: [Record<string, never>, NativeAppEntry[]];
  set_tray_labels: [{ open: string; newFolder: string; settings: string; share: string; quit: string }, null];
  set_popup_detached: [{ on: boolean }, null];
  pin_folder_to_dock: [{ id: string; name: string; png: number[] | Uint8Array; restart?: boolean | null }, string];
  persist_backup_read: [Record<string, never>, string | null];
  set_backdrop_capture: [{ enabled: boolean }, null];
  get_application_icon: [{ path: string }, string];
  prompt_accessibility: [Record<string, never>, null];
  set_tray_folder_mode: [{ enabled: boolean }, null];
  persist_backup_write: [{ data: string }, null];
  persist_keep_copy: [{ data: string; reason: string }, string];
  picture_put: [{ bytes: Uint8Array }, { ref: string; path: string }];
  picture_paths: [{ refs: string[] }, Record<string, string | null>];
  set_popup_keep_on_top: [{ on: boolean }, null];
  get_desktop_wallpaper: [Record<string, never>, string];
  set_window_appearance: [{ dark: boolean }, null];
  unpin_folder_from_dock: [{ id: string; restart?: boolean | null }, null];
  set_window_size_animated: [{ width: number; height: number; minWidth: number }, null];
  request_screen_recording: [Record<string, never>, boolean];
  capture_desktop_wallpaper: [Record<string, never>, string];
  is_system_default_wallpaper: [Record<string, never>, boolean];
  permission_screen_recording: [Record<string, never>, boolean];
  open_settings_screen_recording: [Record<string, never>, null];
}

type NativeCommand = keyof NativeCommands;
type ArgsOf<K extends NativeCommand> = NativeCommands[K][0];
type ResultOf<K extends NativeCommand> = NativeCommands[K][1];

/** Calls a native command; rejects with the native error text. */
export function callNative<K extends NativeCommand>(cmd: K, ...args: ArgsOf<K> extends Record<string, never> ? [] : [ArgsOf<K>]): Promise<ResultOf<K>> {
  return invoke<ResultOf<K>>(cmd, (args[0] ?? {}) as Record<string, unknown>);
}

/** Calls a native command; `neutral` outside the shell and on any error. */
export async function nativeOr<K extends NativeCommand, N>(
  cmd: K,
  args: ArgsOf<K>,
  neutral: N,
): Promise<ResultOf<K> | N> {
  if (!isNativeShell()) return neutral;
  try {
    return (await invoke<ResultOf<K>>(cmd, args as Record<string, unknown>)) as ResultOf<K>;
  } catch {
    return neutral;
  }
}
