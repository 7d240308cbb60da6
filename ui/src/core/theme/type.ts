export const FONT_STACK = '-apple-system, BlinkMacSystemFont, "SF Pro Display", "SF Pro Text", Inter, system-ui, sans-serif';
export const ROUNDED_FONT_STACK =
  'ui-rounded, "SF Pro Rounded", -apple-system-rounded, -apple-system, BlinkMacSystemFont, system-ui, sans-serif';

interface TypeToken {
  fontFamily: string;
  fontSize: number;
  fontWeight: number;
  lineHeight: number;
  letterSpacing: string;
  textTransform?: 'uppercase';
}

const tok = (fontSize: number, fontWeight: number, lineHeight: number, letterSpacing: string): TypeToken => ({
  fontFamily: FONT_STACK,
  fontSize,
  fontWeight,
  lineHeight,
  letterSpacing,
});

export const TYPE_SCALE = {
  display: tok(20, 600, 1.2, '-0.4px'),
  title: tok(17, 600, 1.25, '-0.3px'),
  headline: tok(13, 600, 1.3, '0'),
  body: tok(13, 500, 1.4, '0'),
  callout: tok(12, 500, 1.4, '0'),
  footnote: tok(11, 500, 1.4, '0'),
  caption: { ...tok(10, 600, 1.3, '0.6px'), textTransform: 'uppercase' as const },
} satisfies Record<string, TypeToken>;
