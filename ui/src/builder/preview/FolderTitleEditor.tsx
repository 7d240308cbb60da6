// The preview card's title: the popup's title, which a click turns into a
// field that renames the folder.

import { useLayoutEffect, useRef, type CSSProperties } from 'react';
import { FONT_STACK, useT } from '../../core';
import { useDismiss } from '../../kit';
import type { PopupMetrics } from '../../popup/layout';
import { CardTitle, cardTitleTextStyle, type SurfacePlan } from '../../popup/view';
import { cutTitle, TITLE_MAX_CHARS } from './titleCut';

export interface FolderTitleEditorProps {
  name: string;
  editing: boolean;
  onStart: () => void;
  onChange: (v: string) => void;
  onEnd: () => void;
  m: PopupMetrics;
  plan: SurfacePlan;
  align: string;
  color: string;
  lightText: boolean;
}

export function FolderTitleEditor({ name, editing, onStart, onChange, onEnd, m, plan, align, color, lightText }: FolderTitleEditorProps) {
  const t = useT();
  const input = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => {
    if (editing && input.current) {
      input.current.focus();
      input.current.select();
    }
  }, [editing]);
  // The field answers Enter and Escape itself.
  useDismiss(editing, input, onEnd, { escape: false, blur: true });
  const lineHeight = `${Math.round(m.titleFontPx * 1.2)}px`;
  if (editing) {
    return (
      <input
        ref={input}
        className="vk-popup-name-input"
        data-folder-title-input=""
        value={name}
        placeholder={t('preview.folderName')}
        maxLength={TITLE_MAX_CHARS * 8}
        onChange={(e) => onChange(cutTitle(e.target.value))}
        onKeyDown={(e) => {
          if (e.key === 'Enter' || e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            e.nativeEvent.stopImmediatePropagation();
            onEnd();
          }
        }}
        style={{
          ...cardTitleTextStyle(plan, m.titleFontPx, color),
          fontFamily: FONT_STACK,
          textAlign: align as CSSProperties['textAlign'],
          lineHeight,
          width: '100%',
          boxSizing: 'border-box',
          padding: '4px 6px',
          margin: '-4px -6px',
          border: 'none',
          borderRadius: 7,
          outline: '1.5px solid var(--brand-primary)',
          caretColor: 'var(--brand-primary)',
          background: lightText ? 'rgba(0,0,0,0.22)' : 'rgba(255,255,255,0.55)',
        }}
      />
    );
  }
  return (
    <div
      data-folder-title=""
      title={t('card.renameFolder')}
      onClick={(e) => {
        e.stopPropagation();
        onStart();
      }}
      style={{ cursor: 'text', padding: '4px 0', textAlign: align as CSSProperties['textAlign'], lineHeight, minWidth: 0 }}
    >
      <CardTitle plan={plan} text={name || t('preview.folderName')} fontPx={m.titleFontPx} colour={color} lightText={lightText} />
    </div>
  );
}
