// The builder's editable previews of the draft folder.

export { PreviewStage, naturalCardSize, type PreviewStageProps } from './PreviewStage';
export { EditorPreview, type EditorPreviewProps } from './EditorPreview';
export { DraftEditsProvider, useDraftEdits, type DraftEditHandlers } from './draftEdits';
export { cutTitle, TITLE_MAX_CHARS } from './titleCut';
export * from './dropTarget';
export * from './stageMath';
export * from './previewBackground';
export * from './lift';
