// Anonymous usage events. The application key and the service host are build
// settings (VITE_ANALYTICS_APP_KEY, VITE_ANALYTICS_HOST and, for keys whose
// prefix names the EU region, VITE_ANALYTICS_HOST_EU); without them nothing is
// sent. Nothing is sent before the stored choice has loaded, nor while the
// user has opted out.

import { nativeOr } from '../native/commands';
import { APP_VERSION } from '../native/wrappers';
import { useAppStore } from '../store/useAppStore';

interface AnalyticsConfig {
  appKey: string;
  host: string;
}

function configFromEnv(): AnalyticsConfig | null {
  const env = (import.meta as unknown as { env?: Record<string, string | undefined> }).env ?? {};
  const appKey = env.VITE_ANALYTICS_APP_KEY ?? '';
  const eu = appKey.toUpperCase().startsWith('EU') ? env.VITE_ANALYTICS_HOST_EU : undefined;
  const host = (eu || env.VITE_ANALYTICS_HOST || '').replace(/\/+$/, '');
  if (!appKey || !host.startsWith('https://')) return null;
  return { appKey, host };
}

let config: AnalyticsConfig | null = configFromEnv();
let send: (url: string, init: RequestInit) => Promise<unknown> = (url, init) => fetch(url, init);

function makeSessionId(): string {
  try {
    if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  } catch {
    /* fall through */
  }
  return `${Date.now()}-${Math.random().toString(36).slice(2, 12)}`;
}

const sessionId = makeSessionId();
const sentOnce = new Set<string>();
const waiting: { name: string; props: Record<string, unknown>; timestamp: string }[] = [];
const facts = { osVersion: '', arch: '' };

void nativeOr('system_info', {}, null).then((r) => {
  if (Array.isArray(r)) {
    facts.osVersion = String(r[0] ?? '');
    facts.arch = String(r[1] ?? '');
  }
});

export function deviceModel(arch: string): string {
  if (arch === 'aarch64' || arch === 'arm64') return 'Apple Silicon';
  if (arch === 'x86_64') return 'Intel';
  return arch;
}

function browserLocale(): string {
  const l = (typeof navigator !== 'undefined' && navigator.language) || '';
  return l ? l.slice(0, 8) : 'en';
}

function post(name: string, props: Record<string, unknown>, timestamp: string): void {
  const s = useAppStore.getState();
  if (!s.shareAnalytics || !config) return;
  const body = {
    timestamp,
    sessionId,
    eventName: name,
    systemProps: {
      isDebug: false,
      locale: browserLocale(),
      appVersion: s.appVersion || APP_VERSION,
      osName: 'macOS',
      osVersion: facts.osVersion,
      deviceModel: deviceModel(facts.arch),
      sdkVersion: 'vellumkite-http@1',
    },
    props,
  };
  try {
    void send(`${config.host}/api/v0/event`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'App-Key': config.appKey },
      body: JSON.stringify(body),
      keepalive: true,
    }).catch(() => undefined);
  } catch {
    /* fire and forget */
  }
}

const MAX_WAITING = 32;

export function trackEvent(name: string, props?: Record<string, unknown>): void {
  const timestamp = new Date().toISOString();
  if (!useAppStore.getState()._hasHydrated) {
    // The user's choice is not known yet: hold the event until it is.
    if (waiting.length < MAX_WAITING) waiting.push({ name, props: props ?? {}, timestamp });
    return;
  }
  post(name, props ?? {}, timestamp);
}

export function trackEventOnce(name: string, props?: Record<string, unknown>): void {
  if (sentOnce.has(name)) return;
  sentOnce.add(name);
  trackEvent(name, props);
}

/** Sends the events held back until the stored choice loaded. */
function flushHeldEvents(): void {
  const held = waiting.splice(0);
  for (const e of held) post(e.name, e.props, e.timestamp);
}

useAppStore.subscribe((s, prev) => {
  if (s._hasHydrated && !prev._hasHydrated) flushHeldEvents();
});

/** Test seam. */
export function _configureAnalytics(
  c: AnalyticsConfig | null,
  sender?: (url: string, init: RequestInit) => Promise<unknown>,
): void {
  config = c;
  if (sender) send = sender;
  sentOnce.clear();
  waiting.length = 0;
}

