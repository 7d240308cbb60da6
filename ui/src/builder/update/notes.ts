// Release notes and sizes for the update dialog. The notes come from the
// network: they are only ever split into plain text here (React renders
// them as text, never as markup), and cut to a bounded size first.

interface NoteItem {
  title: string | null;
  desc: string;
  subs?: string[];
}

export interface NoteSection {
  title: string | null;
  items: NoteItem[];
}

/** Notes longer than this many characters are cut, with an ellipsis. */
export const MAX_NOTES_CHARS = 64 * 1024;

/** `text` cut to `max` characters (never inside a surrogate pair) with "…" when it was longer. */
export function capNotes(text: string, max = MAX_NOTES_CHARS): string {
  if (text.length <= max) return text;
  let end = max;
  const code = text.charCodeAt(end - 1);
  if (code >= 0xd800 && code <= 0xdbff) end--;
  return `${text.slice(0, end)}…`;
}

const BOLD_TITLE = /^\*\*(.+?)\*\*\s*:?\s*(.*)$/;

/** Splits release notes into sections of items (see the rules in the tests). */
export function parseReleaseNotes(text: string | null | undefined): NoteSection[] {
  const sections: NoteSection[] = [];
  let current: NoteSection | null = null;
  const open = (title: string | null) => {
    current = { title, items: [] };
    sections.push(current);
    return current;
  };
  for (const raw of capNotes(String(text ?? '')).split(/\r?\n/)) {
    const line = raw.trim();
    if (!line) continue;
    if (line.startsWith('## ') && line.slice(3).trim()) {
      open(line.slice(3).trim());
      continue;
    }
    const section: NoteSection = current ?? open(null);
    if (line.startsWith('> ') && section.items.length > 0) {
      const last = section.items[section.items.length - 1];
      last.subs = [...(last.subs ?? []), line.slice(2).trim()];
      continue;
    }
    const rest = line.startsWith('- ') ? line.slice(2).trim() : line;
    const m = BOLD_TITLE.exec(rest);
    if (m) section.items.push({ title: m[1].trim(), desc: m[2].trim() });
    else section.items.push({ title: null, desc: rest });
  }
  return sections;
}

/** A byte count as the dialog shows it: "1023 B", "2 KB", "1.5 MB". */
export function formatBytes(bytes: number): string {
  const b = Math.max(0, Number.isFinite(bytes) ? bytes : 0);
  if (b < 1024) return `${Math.round(b)} B`;
  if (b < 1024 * 1024) return `${Math.round(b / 1024)} KB`;
  return `${(b / 1048576).toFixed(1)} MB`;
}

/** The progress bar's width in per cent: no percentage counts as 0. */
export function progressWidth(pct: number | null | undefined): number {
  if (typeof pct !== 'number' || !Number.isFinite(pct)) return 0;
  return Math.min(100, Math.max(0, pct));
}
