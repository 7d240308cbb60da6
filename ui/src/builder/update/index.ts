export { UpdateDialog } from './UpdateDialog';
export { parseReleaseNotes, formatBytes, capNotes, MAX_NOTES_CHARS, type NoteItem, type NoteSection } from './notes';
