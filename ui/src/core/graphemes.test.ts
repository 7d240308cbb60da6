import { afterEach, describe, expect, it } from 'vitest';
import { graphemes } from './graphemes';

const Platform = Intl.Segmenter;
const intl = Intl as { Segmenter: typeof Intl.Segmenter };
afterEach(() => {
  intl.Segmenter = Platform;
});

describe('graphemes', () => {
  it('splits printable ASCII without making a segmenter, and other text by what the reader sees', () => {
    let made = 0;
    intl.Segmenter = class extends Platform {
      constructor(...args: ConstructorParameters<typeof Platform>) {
        super(...args);
        made += 1;
      }
    };
    expect(graphemes('Nova Y2K')).toEqual(['N', 'o', 'v', 'a', ' ', 'Y', '2', 'K']);
    expect(made).toBe(0);
    expect(graphemes('a\r\nb')).toEqual(['a', '\r\n', 'b']);
    expect(graphemes('🇫🇷e\u0301')).toEqual(['🇫🇷', 'e\u0301']);
    expect(made).toBe(1);
  });
});
