// The addresses the About block and the rate prompt open. They are build
// settings (VITE_SITE_URL, VITE_SUPPORT_EMAIL, VITE_PRIVACY_URL,
// VITE_TERMS_URL, VITE_REVIEW_URL); without them the product's own defaults
// apply, and without a review address the review button only dismisses.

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
