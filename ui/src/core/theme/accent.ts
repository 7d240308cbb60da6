import { hexToRgba } from './colors';

export type AccentId = 'blue' | 'green' | 'orange' | 'red' | 'purple';

interface AccentPalette {
  primary: string;
  deep: string;
  secondary: string;
  onBrand: string;
}

export const ACCENT_PALETTES: Readonly<Record<AccentId, AccentPalette>> = {
  green: { primary: '#84CC16', deep: '#65A30D', secondary: '#5FC9A3', onBrand: '#1d2b08' },
  blue: { primary: '#3B9EFF', deep: '#2B82E0', secondary: '#67D0FA', onBrand: '#ffffff' },
  orange: { primary: '#F0A526', deep: '#E09114', secondary: '#FE687F', onBrand: '#22201E' },
  red: { primary: '#FF5A5F', deep: '#E84850', secondary: '#FF9472', onBrand: '#ffffff' },
  purple: { primary: '#8C5CF0', deep: '#7544DB', secondary: '#D67BF5', onBrand: '#ffffff' },
};

export const ACCENT_OPTIONS: readonly { id: AccentId; label: string }[] = [
  { id: 'blue', label: 'Blue' },
  { id: 'green', label: 'Green' },
  { id: 'orange', label: 'Orange' },
  { id: 'red', label: 'Red' },
  { id: 'purple', label: 'Purple' },
];

let active: AccentId = 'blue';

export function isAccentId(id: unknown): id is AccentId {
  return typeof id === 'string' && Object.prototype.hasOwnProperty.call(ACCENT_PALETTES, id);
}

export function setActiveAccent(id: string): void {
  if (isAccentId(id)) active = id;
}

export function activeAccent(): AccentPalette {
  return ACCENT_PALETTES[active] ?? ACCENT_PALETTES.blue;
}

export const BRAND = {
  green: '#BEDB45',
  get primary() {
    return activeAccent().primary;
  },
  get secondary() {
    return activeAccent().secondary;
  },
  get pink() {
    return activeAccent().secondary;
  },
  get gradient() {
    const p = activeAccent();
    return `linear-gradient(135deg, ${p.primary} 0%, ${p.secondary} 100%)`;
  },
  get shadowTint() {
    return hexToRgba(activeAccent().primary, 0.32);
  },
};

/**
 * The accent for inline styles, as references to the variables that
 * `applyAccentVars` sets: a control drawn with these takes a new accent at
 * once, without being drawn again (BRAND's values are read when a component
 * draws, so a control that does not draw again would keep the old accent).
 */
export const BRAND_VAR = {
  gradient: 'linear-gradient(135deg, var(--brand-primary) 0%, var(--brand-secondary) 100%)',
  shadowTint: 'color-mix(in srgb, var(--brand-primary) 32%, transparent)',
} as const;

export function applyAccentVars(): void {
  if (typeof document === 'undefined') return;
  const p = activeAccent();
  const s = document.documentElement.style;
  s.setProperty('--brand-primary', p.primary);
  s.setProperty('--brand-primary-deep', p.deep);
  s.setProperty('--brand-secondary', p.secondary);
  s.setProperty('--vk-slider-accent', p.primary);
  s.setProperty('--on-brand', p.onBrand);
  s.setProperty('--bg-accent-wash', hexToRgba(p.primary, 0.03));
}
