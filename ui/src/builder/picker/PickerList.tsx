// The picker's list, in two forms: a short one drawn whole, with springs, and
// a long one that draws only the lines near the view.

import { AnimatePresence, motion } from 'framer-motion';
import { memo, useEffect, useRef, type CSSProperties, type ReactNode } from 'react';
import { linesInView, type ListLine, type PickerListing } from './logic';
import { itemOf, type ItemsProps } from './PickerItem';
import { MOTION_LIMIT } from './usePickerLayout';

const ITEM_SPRING = { type: 'spring' as const, stiffness: 420, damping: 36, mass: 0.6 };
const ITEM_IN = { opacity: 0, scale: 0.96 };
const ITEM_SHOWN = { opacity: 1, scale: 1 };

interface ListProps extends ItemsProps {
  listing: PickerListing;
  view: string;
}

/**
 * A short list, drawn whole. Headers and items are siblings in one keyed
 * list, so that typing keeps the rows that stay and grouping on or off only
 * moves them; items enter and leave on springs unless the list was long a
 * moment ago.
 */
export const PickerList = memo(function PickerList(props: ListProps) {
  const { listing, view } = props;
  const prevCount = useRef(listing.shown.length);
  const animated = prevCount.current <= MOTION_LIMIT;
  useEffect(() => {
    prevCount.current = listing.shown.length;
  });
  const cards = view === 'cards';
  const children: ReactNode[] = [];
  listing.sections.forEach((section, i) => {
    if (listing.grouped) {
      if (cards && i > 0) children.push(<div key={`s:${section.cat}`} className="vk-picker-span vk-picker-sep" />);
      children.push(
        <div key={`h:${section.cat}`} className={cards ? 'vk-picker-span vk-picker-head vk-picker-head-card' : 'vk-picker-head'} data-picker-group={section.cat ?? ''}>
          {section.label}
        </div>,
      );
    }
    for (const app of section.apps) {
      const body = itemOf(app, cards, props);
      children.push(
        animated ? (
          <motion.div key={app.id} layout="position" initial={ITEM_IN} animate={ITEM_SHOWN} exit={ITEM_IN} transition={ITEM_SPRING}>
            {body}
          </motion.div>
        ) : (
          <div key={app.id}>{body}</div>
        ),
      );
    }
  });
  return (
    <div data-picker-items="" className={cards ? 'vk-picker-grid' : undefined}>
      {animated ? <AnimatePresence initial={false}>{children}</AnimatePresence> : children}
    </div>
  );
});

interface LongListProps extends ListProps {
  lines: readonly ListLine[];
  height: number;
  columns: number;
  bandTop: number;
  bandBottom: number;
  /** The category whose header stands in the title: its own header is hidden. */
  currentCat: string | null;
}

/** A long list: only the lines near the view are drawn, at their offsets. */
export const LongPickerList = memo(function LongPickerList(props: LongListProps) {
  const { lines, height, columns, bandTop, bandBottom, currentCat, view } = props;
  const cards = view === 'cards';
  const shown = linesInView(lines, bandTop, bandBottom);
  return (
    <div data-picker-items="" data-picker-long="" style={{ position: 'relative', height }}>
      {shown.map((line) => {
        const place: CSSProperties = { position: 'absolute', left: 0, right: 0, top: line.top, height: line.height };
        if (line.kind === 'separator') return <div key={line.key} style={place}><div className="vk-picker-sep" /></div>;
        if (line.kind === 'header') {
          return (
            <div
              key={line.key}
              className={cards ? 'vk-picker-head vk-picker-head-card' : 'vk-picker-head'}
              data-picker-group={line.cat}
              style={{ ...place, visibility: line.cat === currentCat ? 'hidden' : undefined }}
            >
              {line.label}
            </div>
          );
        }
        const items = line.apps.map((app) => itemOf(app, cards, props, app.id));
        return cards ? (
          <div key={line.key} className="vk-picker-cardline" style={{ ...place, gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}>
            {items}
          </div>
        ) : (
          <div key={line.key} style={place}>
            {items}
          </div>
        );
      })}
    </div>
  );
});
