// The addresses the About block and the rate prompt open. They are build
// settings (VITE_SITE_URL, VITE_SUPPORT_EMAIL, VITE_PRIVACY_URL,
// VITE_TERMS_URL, VITE_REVIEW_URL); without them the product's own defaults
// apply, and without a review address the review button only dismisses.

import { openExternal, tFor, trackEvent, useAppStore } from '../../core';

const env = (import.meta.env ?? {}) as Record<string, string | undefined>;

const trimSlash = (s: string) => s.replace(/\/+$/, '');

export const SITE_URL = trimSlash(env.VITE_SITE_URL || 'https://vellumkite.app');
export const SUPPORT_EMAIL = env.VITE_SUPPORT_EMAIL || 'support@vellumkite.app';
export const PRIVACY_URL = env.VITE_PRIVACY_URL || `${SITE_URL}/privacy`;
export const TERMS_URL = env.VITE_TERMS_URL || `${SITE_URL}/terms`;
export const REVIEW_URL = env.VITE_REVIEW_URL || '';

/** The site's address as its sub-caption shows it: no scheme, no trailing slash. */
export function displayAddress(url: string): string {
  return url.replace(/^[a-z]+:\/\//i, '').replace(/\/+$/, '');
}

export const mailtoUrl = (address: string) => `mailto:${address}`;

/** Opens `url`; when that fails the user is told why in a toast. */
export async function openLink(url: string): Promise<void> {
  try {
    await openExternal(url);
  } catch (e) {
    const reason = e instanceof Error ? e.message : String(e);
    const s = useAppStore.getState();
    s.showToast(tFor(s.locale, 'toast.openFailed', { address: displayAddress(url.replace(/^mailto:/i, '')), reason }), 'warning');
  }
}

/** Opens one of the About block's links, counted as a footer link click. */
export function openFooterLink(url: string): Promise<void> {
  trackEvent('footer_link_clicked', { href: url });
  return openLink(url);
}
