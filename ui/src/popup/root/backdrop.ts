// The screen capture behind the popup, as the native side announces it.
//
// The native side sends "file://" followed by the plain path, never
// percent-encoded (a capture in a folder named "50% off" arrives as
// "file:///…/50% off/…"). So the path is the text after "file://" as it
// stands: decoding it would turn a "%41" in a name into "A" and load another
// file. The page-loadable URL encodes the path once, for the query.

import { convertFileSrc } from '../../core/shell';

const FILE_SCHEME = 'file://';

/** The file path of a backdrop event's payload, or null when it holds none. */
export function backdropPath(payload: unknown): string | null {
  if (typeof payload !== 'string' || payload === '') return null;
  const path = payload.startsWith(FILE_SCHEME) ? payload.slice(FILE_SCHEME.length) : payload;
  return path === '' ? null : path;
}

/** The URL under which the page loads the backdrop of an event's payload. */
export function backdropUrl(payload: unknown): string | null {
  const path = backdropPath(payload);
  return path === null ? null : convertFileSrc(path);
}
