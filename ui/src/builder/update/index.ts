export { UpdateDialog } from './UpdateDialog';
export { parseReleaseNotes, formatBytes, capNotes, MAX_NOTES_CHARS, type NoteSection } from './notes';
