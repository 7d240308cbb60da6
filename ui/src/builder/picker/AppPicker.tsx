// The application picker: installed apps not yet in the folder, as rows or
// cards, by category or by name, searchable; a click adds an app, a drag
// carries it into the preview; the footer counts, clears, collapses and
// switches the view.

import { useCallback, useMemo, useRef, useState, type ReactNode } from 'react';
import { FONT_STACK, isNativeShell, playTick, useAppStore, useT, type AppItem } from '../../core';
import { useOverlayScrollbar } from '../../kit';
import { AppContextMenu } from './AppContextMenu';
import { addAllDisabled, appsToAdd, emptyState, enterTarget, localizedCategory, pickerListing, sortCatalogue } from './logic';
import { PickerFooter } from './PickerFooter';
import { PickerHeader } from './PickerHeader';
import { LongPickerList, PickerList } from './PickerList';
import { EmptyMessage, FailedState, LoadingState } from './PickerStates';
import { PICKER_CSS } from './pickerStyle';
import { usePickerLayout } from './usePickerLayout';

interface AppPickerProps {
  allApps: readonly AppItem[];
  selectedIds: readonly string[];
  /** Adds the app when absent, removes it when present. */
  onToggle: (id: string) => void;
  onClear: () => void;
  onCollapse: () => void;
  /** Shown at the start of the footer in Creator mode only. */
  headerExtra?: ReactNode;
  hideSelectedPill?: boolean;
  loading?: boolean;
}

export function AppPicker({ allApps, selectedIds, onToggle, onClear, onCollapse, headerExtra, hideSelectedPill = false, loading = false }: AppPickerProps) {
  const t = useT();
  const sortMode = useAppStore((s) => s.appsSortMode);
  const view = useAppStore((s) => s.appsViewMode);
  const renamingId = useAppStore((s) => s.renamingAppId);
  const locale = useAppStore((s) => s.locale);
  const creatorMode = useAppStore((s) => s.creatorMode);
  const loadState = useAppStore((s) => s.nativeAppsLoad);
  const nativeCount = useAppStore((s) => s.nativeApps?.length ?? 0);

  const [query, setQuery] = useState('');
  const [searchOpen, setSearchOpen] = useState(false);
  const [menu, setMenu] = useState<{ app: AppItem; x: number; y: number } | null>(null);

  const rootRef = useRef<HTMLDivElement>(null);
  const scrollRef = useRef<HTMLDivElement>(null);
  const contentRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  useOverlayScrollbar(scrollRef);

  const selectedSet = useMemo(() => new Set(selectedIds), [selectedIds]);
  const sorted = useMemo(() => sortCatalogue(allApps, locale), [allApps, locale]);
  const listing = useMemo(
    () => pickerListing({ allApps, selectedIds: selectedSet, query, sortMode, locale, t }, sorted),
    [allApps, selectedSet, query, sortMode, locale, t, sorted],
  );
  const { currentCat, layout, columns, bandTop, bandBottom } = usePickerLayout(scrollRef, contentRef, listing, view, sortMode);

  // Handlers read the latest props through refs, so the list's items keep
  // their identity between renders.
  const latest = useRef({ selectedIds, onToggle, searchOpen });
  latest.current = { selectedIds, onToggle, searchOpen };

  const onAdd = useCallback((id: string) => {
    const { selectedIds: sel, onToggle: toggle, searchOpen: open } = latest.current;
    playTick(sel.length);
    toggle(id);
    if (open) {
      setQuery('');
      requestAnimationFrame(() => searchRef.current?.focus());
    }
  }, []);
  const onMenu = useCallback((app: AppItem, x: number, y: number) => setMenu({ app, x, y }), []);

  const addMany = (apps: readonly AppItem[]) => {
    const todo = appsToAdd(apps, selectedSet);
    for (const a of todo) onToggle(a.id);
    if (todo.length > 0) playTick(0);
  };
  const currentSection = listing.grouped && currentCat ? listing.sections.find((s) => s.cat === currentCat) : undefined;

  const closeSearch = useCallback(() => {
    setSearchOpen(false);
    setQuery('');
  }, []);
  const onEnter = () => {
    // Enter adds the first app shown; it never removes one from the folder.
    const target = enterTarget(listing);
    if (target) onAdd(target.id);
    closeSearch();
  };

  const failed = isNativeShell() && loadState === 'failed' && nativeCount === 0;
  const showLoading = !failed && loading;
  const empty = !showLoading && !failed ? emptyState(listing, allApps, query) : null;
  const title = currentSection ? localizedCategory(t, currentSection.cat as string) : t('picker.title');
  const items = {
    listing,
    view,
    folderEmpty: selectedIds.length === 0,
    renamingId,
    menuAppId: menu?.app.id ?? null,
    onAdd,
    onMenu,
  };

  return (
    <div
      ref={rootRef}
      data-apps-picker=""
      style={{ position: 'relative', display: 'flex', flexDirection: 'column', height: '100%', minHeight: 0, fontFamily: FONT_STACK }}
    >
      <style>{PICKER_CSS}</style>
      <PickerHeader
        title={title}
        canAddCategory={!!currentSection}
        allDisabled={addAllDisabled(allApps, selectedSet)}
        onAddCategory={() => currentSection && addMany(currentSection.apps)}
        onAddAll={() => addMany(allApps)}
        search={{
          open: searchOpen,
          query,
          inputRef: searchRef,
          rootRef,
          onOpen: () => setSearchOpen(true),
          onClose: closeSearch,
          onQuery: setQuery,
          onEnter,
        }}
      />
      <div style={{ position: 'relative', flex: 1, minHeight: 0 }}>
        <div
          ref={scrollRef}
          className="vk-no-scroll-gutter"
          data-picker-list=""
          style={{ position: 'absolute', inset: 0, overflowY: 'auto', overflowX: 'hidden' }}
        >
          <div ref={contentRef} key={sortMode} style={{ paddingBottom: 72 }}>
            {showLoading || failed ? null : layout ? (
              <LongPickerList
                {...items}
                lines={layout.lines}
                height={layout.height}
                columns={columns}
                bandTop={bandTop}
                bandBottom={bandBottom}
                currentCat={currentCat}
              />
            ) : (
              <PickerList {...items} />
            )}
          </div>
        </div>
        {failed ? <FailedState onRetry={() => void useAppStore.getState().loadNativeApps()} /> : null}
        {showLoading ? <LoadingState /> : null}
        {empty ? <EmptyMessage state={empty} query={query} /> : null}
      </div>
      <PickerFooter
        count={selectedIds.length}
        creatorMode={creatorMode}
        headerExtra={headerExtra}
        hidePill={hideSelectedPill}
        onClear={onClear}
        onCollapse={onCollapse}
        onScrollTop={() => {
          const sc = scrollRef.current;
          if (!sc) return;
          if (typeof sc.scrollTo === 'function') sc.scrollTo({ top: 0, behavior: 'smooth' });
          else sc.scrollTop = 0;
        }}
      />
      {menu ? <AppContextMenu app={menu.app} x={menu.x} y={menu.y} onClose={() => setMenu(null)} /> : null}
    </div>
  );
}
