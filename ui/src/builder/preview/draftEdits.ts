// The edits the builder's previews hand up to the editor. The editor makes
// them once and provides them above its centre column; the stage and the card
// read them where they are used, so the band and the stage between them do
// not carry them on.

import { createContext, useContext } from 'react';
import type { FolderPatch, InsertOptions, ReorderOptions } from '../../core';

export interface DraftEditHandlers {
  onUpdateName: (name: string) => void;
  onReorderApps: (from: number, to: number, options?: ReorderOptions) => void;
  onInsertAppAt: (appId: string, index: number, options?: InsertOptions) => void;
  onRemoveApp: (appId: string) => void;
  onUpdateDraft: (patch: FolderPatch) => void;
  /** Which preview the customise column edits: the card ('folder') or the icon (null). */
  onPickFocus: (f: null | 'folder') => void;
  /** Offered when the builder can add a page; without it the card has no add-page button. */
  onAddPage?: () => void;
  onNameEditingChange?: (editing: boolean) => void;
}

const DraftEditsContext = createContext<DraftEditHandlers | null>(null);

/**
 * Provides the handlers to the previews below. Its value is kept while the
 * handlers stay the same: a new object draws every preview below again.
 */
export const DraftEditsProvider = DraftEditsContext.Provider;

export function useDraftEdits(): DraftEditHandlers {
  const edits = useContext(DraftEditsContext);
  if (!edits) throw new Error('The builder previews need a DraftEditsProvider above them');
  return edits;
}
