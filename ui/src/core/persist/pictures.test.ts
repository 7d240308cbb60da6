import { describe, it, expect } from 'vitest';
import { PictureMap, refOfFileUrl, type PictureNative } from './pictures';

const HASH_A = 'a'.repeat(64);
const HASH_B = 'b'.repeat(64);
const DIR = '/data/Vellum kite/pictures';
const ref = (hash: string, ext = 'png') => `vk-picture:${hash}.${ext}`;
const fileUrl = (hash: string, ext = 'png', dir = DIR) => `/file?path=${encodeURIComponent(`${dir}/${hash}.${ext}`)}`;
// A PNG's signature and one more byte, as a data URL.
const PNG_URL = `data:image/png;base64,${btoa('\x89PNG\r\n\x1a\nA')}`;
// Said to be a JPEG, but its bytes are none: it stays in the document.
const NOT_A_PICTURE = `data:image/jpeg;base64,${'A'.repeat(400)}`;

/** A native side that keeps the pictures it is given in memory, named by their order. */
function fakeNative(files: Record<string, string> = {}) {
  const puts: number[][] = [];
  const asked: string[][] = [];
  const native: PictureNative = {
    async put(bytes) {
      puts.push([...bytes]);
      const name = `${HASH_A}.png`;
      files[`vk-picture:${name}`] = `${DIR}/${name}`;
      return { ref: `vk-picture:${name}`, path: `${DIR}/${name}` };
    },
    async paths(refs) {
      asked.push(refs);
      return Object.fromEntries(refs.map((r) => [r, files[r] ?? null]));
    },
  };
  return { native, puts, asked };
}

describe('a picture file URL as a reference', () => {
  it.each([
    [fileUrl(HASH_A), ref(HASH_A)],
    [fileUrl(HASH_B, 'webp'), ref(HASH_B, 'webp')],
    // Files that are not picture files stay URLs.
    [fileUrl(HASH_A, 'png', '/data/wallpaper'), null],
    [fileUrl('A'.repeat(64)), null],
    [fileUrl(HASH_A, 'svg'), null],
    ['/file?path=%E0%A4%A', null],
    ['/assets/texture.png', null],
    [PNG_URL, null],
  ])('%s -> %s', (url, want) => expect(refOfFileUrl(url)).toBe(want));
});

describe('when the library is saved', () => {
  it('sends each new picture once as bytes and stores references in place of its URLs', async () => {
    const { native, puts } = fakeNative();
    const map = new PictureMap(native);
    const state = {
      folders: [
        { id: 'f1', bgImage: PNG_URL, popupBgImage: PNG_URL, name: 'One' },
        { id: 'f2', bgImage: fileUrl(HASH_B), popupBgImage: '/assets/paper.jpg' },
        { id: 'f3', bgImage: 'data:image/svg+xml,%3Csvg%3E', apps: [{ id: 'a' }] },
        { id: 'f4', bgImage: NOT_A_PICTURE },
      ],
      publishedFolders: { f1: { id: 'f1', bgImage: PNG_URL } },
      locale: 'en',
    };
    const out = await map.toStored(state);
    expect(puts).toEqual([[0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x41]]);
    expect(out).toEqual({
      folders: [
        { id: 'f1', bgImage: ref(HASH_A), popupBgImage: ref(HASH_A), name: 'One' },
        { id: 'f2', bgImage: ref(HASH_B), popupBgImage: '/assets/paper.jpg' },
        { id: 'f3', bgImage: 'data:image/svg+xml,%3Csvg%3E', apps: [{ id: 'a' }] },
        { id: 'f4', bgImage: NOT_A_PICTURE },
      ],
      publishedFolders: { f1: { id: 'f1', bgImage: ref(HASH_A) } },
      locale: 'en',
    });
    // The state itself is left alone; parts without pictures are shared.
    expect(state.folders[0].bgImage).toBe(PNG_URL);
    expect((out.folders as unknown[])[2]).toBe(state.folders[2]);
    // A picture already kept is not sent again.
    await map.toStored({ folders: [{ bgImage: PNG_URL }] });
    expect(puts).toHaveLength(1);
  });

  it('passes on a picture that could not be kept', async () => {
    const map = new PictureMap({
      put: async () => {
        throw new Error('cannot write pictures/x.png: No space left on device');
      },
      paths: async () => ({}),
    });
    await expect(map.toStored({ folders: [{ bgImage: PNG_URL }] })).rejects.toThrow('No space left on device');
  });
});

describe('when the library is read', () => {
  it('shows referenced pictures from their files, an empty picture for a missing file, and keeps its reference', async () => {
    const { native, asked } = fakeNative({ [ref(HASH_A)]: `${DIR}/${HASH_A}.png` });
    const map = new PictureMap(native);
    const state: Record<string, unknown> = {
      folders: [{ id: 'f1', bgImage: ref(HASH_A), popupBgImage: ref(HASH_B) }],
      publishedFolders: { f1: { bgImage: ref(HASH_A) } },
      tileIconRecents: ['vk-picture:not-a-picture'],
    };
    await map.fromStored(state);
    expect(asked).toEqual([[ref(HASH_A), ref(HASH_B)]]);
    const missing = (state.folders as { popupBgImage: string }[])[0].popupBgImage;
    // Something a page can load (a reference would show a broken picture).
    expect(missing).toMatch(/^data:image\/svg\+xml,/);
    expect(state).toEqual({
      folders: [{ id: 'f1', bgImage: fileUrl(HASH_A), popupBgImage: missing }],
      publishedFolders: { f1: { bgImage: fileUrl(HASH_A) } },
      tileIconRecents: ['vk-picture:not-a-picture'],
    });
    // Saved back, every picture is the reference it was read as.
    expect(await map.toStored(state)).toEqual({
      folders: [{ id: 'f1', bgImage: ref(HASH_A), popupBgImage: ref(HASH_B) }],
      publishedFolders: { f1: { bgImage: ref(HASH_A) } },
      tileIconRecents: ['vk-picture:not-a-picture'],
    });
  });
});
