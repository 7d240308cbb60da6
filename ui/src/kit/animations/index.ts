// The interface's small line animations (drawn by ./generate.mjs), played
// through AnimatedIcon.

import type { LottieData } from '../recolor';
import arrowRight from './arrow-right.json';
import bottomSheet from './bottom-sheet.json';
import check from './check.json';
import documentPage from './document.json';
import folderFile from './folder-file.json';
import folder from './folder.json';
import globe from './globe.json';
import grid from './grid.json';
import layers from './layers.json';
import list from './list.json';
import mail from './mail.json';
import refresh from './refresh.json';
import searchList from './search-list.json';
import shield from './shield.json';
import shuffle from './shuffle.json';
import spinner from './spinner.json';
import update from './update.json';
import upload from './upload.json';

/** A turning circle: the boot overlay's spinner (loop it). */
export const ANIM_SPINNER: LottieData = spinner;
/** A list with a magnifier: the show-picker button. */
export const ANIM_SEARCH_LIST: LottieData = searchList;
/** A circular arrow turning once: the pin button's refresh state. */
export const ANIM_UPDATE: LottieData = update;
/** Two circular arrows: checking for updates. */
export const ANIM_REFRESH: LottieData = refresh;
/** A check mark drawn on. */
export const ANIM_CHECK: LottieData = check;
/** An arrow nudging to the right: trailing link arrows. */
export const ANIM_ARROW_RIGHT: LottieData = arrowRight;
/** Two crossing arrows: the shuffle buttons. */
export const ANIM_SHUFFLE: LottieData = shuffle;
/** A sheet rising in a frame: the picker's collapse button (shown turned). */
export const ANIM_BOTTOM_SHEET: LottieData = bottomSheet;
/** Four squares: the cards view. */
export const ANIM_GRID: LottieData = grid;
/** Rows: the list view. */
export const ANIM_LIST: LottieData = list;
export const ANIM_LAYERS: LottieData = layers;
export const ANIM_FOLDER: LottieData = folder;
export const ANIM_FOLDER_FILE: LottieData = folderFile;
export const ANIM_UPLOAD: LottieData = upload;
export const ANIM_GLOBE: LottieData = globe;
export const ANIM_MAIL: LottieData = mail;
export const ANIM_SHIELD: LottieData = shield;
export const ANIM_DOCUMENT: LottieData = documentPage;

export const ALL_ANIMATIONS: Readonly<Record<string, LottieData>> = {
  spinner,
  'search-list': searchList,
  update,
  refresh,
  check,
  'arrow-right': arrowRight,
  shuffle,
  'bottom-sheet': bottomSheet,
  grid,
  list,
  layers,
  folder,
  'folder-file': folderFile,
  upload,
  globe,
  mail,
  shield,
  document: documentPage,
};
