// Ctrl+Up in the composer: the newest message takes the focus. Far up the history it is not
// drawn (or not loaded), so the view goes to the latest first and the focus follows once the
// row is there, unless the person has put the focus somewhere else meanwhile.

import { useLayoutEffect, useRef, type RefObject } from "react";
import type { Uuid } from "../commands";
import { chatStore } from "../stores/chatStore";
import { useNewestFocusRequests } from "../stores/focusRequests";
import { messageRows } from "./messageRows";

export function useNewestFocus(
  chatId: Uuid,
  viewport: RefObject<HTMLDivElement | null>,
  newestSeq: number | null,
  jumpLatest: () => void,
) {
  // The element that had the focus when it was asked for, while the request waits.
  const waiting = useRef<Element | null>(null);

  const focusIfDrawn = () => {
    const box = viewport.current;
    if (waiting.current === null || !box) return;
    if (document.activeElement !== waiting.current) {
      waiting.current = null;
      return;
    }
    if (chatStore.get().timelines.get(chatId)?.hasMoreAfter || newestSeq === null) return;
    const newest = messageRows(box).at(-1);
    if (newest?.dataset.seq !== String(newestSeq)) return;
    waiting.current = null;
    newest.focus({ preventScroll: true });
    newest.scrollIntoView({ block: "nearest" });
  };

  useNewestFocusRequests(chatId, () => {
    waiting.current = document.activeElement;
    focusIfDrawn();
    if (waiting.current !== null) jumpLatest();
  });

  // After each render: the rows drawn may now reach the newest.
  useLayoutEffect(focusIfDrawn);
}
