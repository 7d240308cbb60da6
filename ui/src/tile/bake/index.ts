// Tile bake and PNG encoder: a folder's Dock tile as 1024 x 1024 PNG bytes.

export { bakeFolderIcon, bakeBandGeometry, isGlassCanvasReady, BAKE_ICON_SIZE, GLASS_WAIT_LIMIT } from './bake';
export { coverImagePng, pinFolderCoverImage } from './cover';
export { letterTileCanvas, tileLetter } from './letter';
export { drawTileContent, renderTileCanvas } from './reconstruct';
export { iconEdgeColor } from './edge';
export { paintCssGradient, paintTileGradient, compositeLooksEmpty, svgDataUrl } from './canvas2d';
export {
  CRC32_TABLE,
  adler32,
  crc32,
  encodePngRgba,
  pngChunk,
  pngScanlines,
  storedZlib,
  zlibCompress,
} from './png';
export { canvasToPng } from './encode';
