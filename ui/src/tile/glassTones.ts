// Surface tones of glass cards and previews, light and dark.

interface GlassSurfaceTone {
  fill: string;
  surfaceRef: string;
  rimTop: string;
  innerLow: string;
  shadowAlpha1: number;
  shadowAlpha2: number;
}

export const GLASS_SURFACE_TONES: Readonly<{ light: GlassSurfaceTone; dark: GlassSurfaceTone }> = {
  light: {
    fill: 'rgba(250,250,252,0.40)',
    surfaceRef: '#ececee',
    rimTop: 'rgba(255,255,255,0.95)',
    innerLow: 'rgba(0,0,0,0.10)',
    shadowAlpha1: 0.24,
    shadowAlpha2: 0.14,
  },
  dark: {
    fill: 'rgba(30,30,32,0.46)',
    surfaceRef: '#2e2e30',
    rimTop: 'rgba(255,255,255,0.52)',
    innerLow: 'rgba(0,0,0,0.34)',
    shadowAlpha1: 0.3,
    shadowAlpha2: 0.18,
  },
};
