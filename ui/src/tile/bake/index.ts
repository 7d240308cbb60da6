// Tile bake and PNG encoder: a folder's Dock tile as 1024 x 1024 PNG bytes.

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
export { canvasToPng, encodePngInWorker } from './encode';
