// The preview's pages: the current page in the store (clamped, reset for
// another folder), turning with its sound and slide, trimming trailing empty
// pages after a user's turn, following an app appended at the end, and the
// slide that shows a newly added page.

import { useCallback, useEffect, useRef, useState } from 'react';
import { playSwipe, useAppStore, type AppItem, type FolderPatch } from '../../core';
import { appendedAtEnd, trimmedPages } from './stageMath';

export interface PagingInputs {
  draftId: string;
  declaredPages: number;
  apps: AppItem[];
  pageCount: number;
  cap: number;
  onUpdateDraft: (patch: FolderPatch) => void;
}

export function usePreviewPaging({ draftId, declaredPages, apps, pageCount, cap, onUpdateDraft }: PagingInputs) {
  const previewPage = useAppStore((s) => s.previewPage);
  const page = Math.max(0, Math.min(previewPage, pageCount - 1));
  const [slide, setSlide] = useState<string | null>(null);
  const [turning, setTurning] = useState(false);

  // Report the count, clamp the page, restart on another folder.
  useEffect(() => {
    const st = useAppStore.getState();
    if (st.previewPageMeta.count !== pageCount || st.previewPageMeta.cap !== cap) st.setPreviewPageMeta({ count: pageCount, cap });
    if (previewPage > pageCount - 1) st.setPreviewPage(pageCount - 1);
  }, [pageCount, cap, previewPage]);
  useEffect(() => {
    useAppStore.getState().setPreviewPage(0);
  }, [draftId]);

  const latest = useRef({ page, pageCount, apps, cap, declaredPages, onUpdateDraft });
  latest.current = { page, pageCount, apps, cap, declaredPages, onUpdateDraft };

  /** Turns to a page; a user's turn also trims trailing empty pages. */
  const goPage = useCallback((next: number, userTurn: boolean) => {
    const L = latest.current;
    const clamped = Math.max(0, Math.min(next, L.pageCount - 1));
    if (clamped === L.page) return;
    playSwipe(clamped > L.page ? 'next' : 'prev');
    setSlide(clamped > L.page ? 'vk-page-slide-in-right' : 'vk-page-slide-in-left');
    setTurning(true);
    setTimeout(() => setTurning(false), 380);
    useAppStore.getState().setPreviewPage(clamped);
    if (userTurn) {
      const filled = Math.max(1, Math.ceil(L.apps.length / Math.max(1, L.cap)));
      const keep = trimmedPages(L.declaredPages, filled, clamped);
      if (keep !== null) L.onUpdateDraft({ pages: keep });
    }
  }, []);

  // Follow an app appended at the end onto its page; an insertion elsewhere stays put.
  const lastIds = useRef({ draftId, ids: apps.map((a) => a.id) });
  useEffect(() => {
    const ids = apps.map((a) => a.id);
    // Another folder opened is not an addition: it starts on its first page.
    const sameFolder = lastIds.current.draftId === draftId;
    if (sameFolder && appendedAtEnd(lastIds.current.ids, ids) && pageCount > 1) {
      const lastPage = Math.floor((ids.length - 1) / Math.max(1, cap));
      if (lastPage !== page) useAppStore.getState().setPreviewPage(lastPage);
    }
    lastIds.current = { draftId, ids };
  }, [apps, draftId, pageCount, cap, page]);

  // A new page: the apps slide out, then the new last page slides in. Another
  // folder opened with more pages than the last one added none.
  const lastPages = useRef({ draftId, pages: declaredPages });
  useEffect(() => {
    const p = declaredPages;
    const grew = lastPages.current.draftId === draftId && p > lastPages.current.pages;
    lastPages.current = { draftId, pages: p };
    if (!grew) return undefined;
    let inner: ReturnType<typeof setTimeout> | undefined;
    const timer = setTimeout(() => {
      setSlide('vk-page-slide-out-left');
      inner = setTimeout(() => {
        setSlide('vk-page-slide-in-right');
        useAppStore.getState().setPreviewPage(p - 1);
      }, 360);
    }, 550);
    return () => {
      clearTimeout(timer);
      if (inner) clearTimeout(inner);
    };
  }, [declaredPages, draftId]);

  return { page, goPage, slide, clearSlide: () => setSlide(null), turning };
}
