// One application of the picker's list, as a row or a card: a click adds it,
// a drag carries it into the preview, a right click opens its menu.

import { memo } from 'react';
import { useAppStore, useT, type AppItem } from '../../core';
import { InlineNameInput, type Glyph } from '../../kit';
import { isFullBleed } from '../../tile';
import { PlusGlyph } from './glyphs';
import { noWidow } from './logic';
import { usePickerDrag } from './usePickerDrag';

const glyphOf = (app: AppItem) => app.icon as Glyph | undefined;

function AppTile({ app, cards }: { app: AppItem; cards: boolean }) {
  const Icon = glyphOf(app);
  const size = cards ? 48 : 26;
  if (isFullBleed(app)) {
    return <div className={cards ? 'vk-pt vk-pt-card vk-pt-bleed' : 'vk-pt vk-pt-row vk-pt-bleed'}>{Icon ? <Icon size={Math.round(size * 1.22)} /> : null}</div>;
  }
  return (
    <div className={cards ? 'vk-pt vk-pt-card' : 'vk-pt vk-pt-row'} style={{ background: app.bg }}>
      {Icon ? <Icon size={cards ? 24 : 13} color={app.iconColor ?? '#ffffff'} strokeWidth={cards ? 1.8 : undefined} /> : null}
    </div>
  );
}

function ItemLabel({ app, renaming, cards }: { app: AppItem; renaming: boolean; cards: boolean }) {
  if (!renaming) return <span className={cards ? 'vk-pl vk-pl-card' : 'vk-pl vk-pl-row'}>{cards ? noWidow(app.label) : app.label}</span>;
  const done = () => useAppStore.getState().setRenamingAppId(null);
  return (
    <InlineNameInput
      initial={app.label}
      onCommit={(text) => {
        useAppStore.getState().renameApp(app.id, text);
        done();
      }}
      onCancel={done}
      style={{ width: '100%', fontSize: cards ? 11 : 13, textAlign: cards ? 'center' : undefined }}
    />
  );
}

/** What every item of one list shares. */
export interface ItemsProps {
  /** Rows of an empty folder stand out; once it has apps they are dimmed. */
  folderEmpty: boolean;
  renamingId: string | null;
  menuAppId: string | null;
  onAdd: (id: string) => void;
  onMenu: (app: AppItem, x: number, y: number) => void;
}

interface PickerItemProps {
  app: AppItem;
  cards: boolean;
  folderEmpty: boolean;
  renaming: boolean;
  menuOpen: boolean;
  onAdd: (id: string) => void;
  onMenu: (app: AppItem, x: number, y: number) => void;
}

/** One app of the list, as a row or a card. */
const PickerItem = memo(function PickerItem({ app, cards, folderEmpty, renaming, menuOpen, onAdd, onMenu }: PickerItemProps) {
  const t = useT();
  const { onPointerDown, wrapClick } = usePickerDrag(app, false);
  return (
    <div
      className={cards ? 'vk-picker-card' : folderEmpty ? 'vk-picker-row' : 'vk-picker-row vk-picker-row-dim'}
      data-app-id={app.id}
      data-menu-open={menuOpen || undefined}
      title={t('picker.addTip')}
      onPointerDown={onPointerDown}
      onClick={wrapClick(() => onAdd(app.id))}
      onContextMenu={(e) => {
        e.preventDefault();
        onMenu(app, e.clientX, e.clientY);
      }}
    >
      <AppTile app={app} cards={cards} />
      <ItemLabel app={app} renaming={renaming} cards={cards} />
      {cards ? null : (
        <span className="vk-picker-plus" aria-hidden="true">
          <PlusGlyph size={10} weight={3} />
        </span>
      )}
    </div>
  );
});

/** The item of `app` in a list whose items share `p`. */
export function itemOf(app: AppItem, cards: boolean, p: ItemsProps, key?: string) {
  return (
    <PickerItem
      key={key}
      app={app}
      cards={cards}
      folderEmpty={p.folderEmpty}
      renaming={p.renamingId === app.id}
      menuOpen={p.menuAppId === app.id}
      onAdd={p.onAdd}
      onMenu={p.onMenu}
    />
  );
}
