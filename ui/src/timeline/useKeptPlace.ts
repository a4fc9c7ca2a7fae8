// Keeping the person's place: the place remembered when leaving the chat (unless at the end),
// and the message in view held still when the box changes size or a render moves it.

import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";
import type { Uuid } from "../commands";
import { anchorCache } from "./anchorCache";
import { heldRowMoved } from "./messageRows";
import { leaveAnchor } from "./timeline.rules";
import type { TimelineView } from "./timelineView";
import type { ScrollAnchor } from "./useScrollAnchor";

export function useKeptPlace({
  chatId,
  ready,
  viewport,
  view,
  anchor,
}: {
  chatId: Uuid;
  ready: boolean;
  viewport: RefObject<HTMLDivElement | null>;
  view: RefObject<TimelineView>;
  anchor: Pick<ScrollAnchor, "still" | "meantToScroll" | "takeStill" | "toEnd">;
}): void {
  const { still, meantToScroll, takeStill, toEnd } = anchor;

  // Leaving: remember where the person was, unless at the end.
  useLayoutEffect(() => {
    return () => {
      // Still in the page here: the view's own clean-up runs before its elements go, so the
      // refs are read now, not when the effect ran.
      // eslint-disable-next-line react-hooks/exhaustive-deps
      const box = viewport.current;
      if (!box || view.current.atBottom) {
        // eslint-disable-next-line react-hooks/exhaustive-deps
        if (!view.current.pendingAnchor) anchorCache.delete(chatId);
        return;
      }
      const top = box.getBoundingClientRect().top;
      const rows = [...box.querySelectorAll<HTMLElement>(".tl-msg")].map((el) => {
        const r = el.getBoundingClientRect();
        return { seq: Number(el.dataset.seq), top: r.top - top, bottom: r.bottom - top };
      });
      anchorCache.set(chatId, leaveAnchor(rows));
    };
  }, [chatId, view, viewport]);

  // A size change keeps the end in view, or the message that was at the top.
  useEffect(() => {
    const box = viewport.current;
    if (!box || typeof ResizeObserver === "undefined") return;
    // The row held since the last scroll event or render. A scroll made after that (in the same
    // frame, before its scroll event) is kept: only what the resize itself moved is undone.
    const observer = new ResizeObserver(() => {
      const held = still.current;
      if (view.current.atBottom) toEnd();
      else if (held) {
        const moved = heldRowMoved(box, held) - (held.scrollTop - box.scrollTop);
        if (Math.abs(moved) >= 1) box.scrollTop += moved;
      }
      takeStill();
    });
    observer.observe(box);
    if (box.firstElementChild) observer.observe(box.firstElementChild);
    return () => observer.disconnect();
    // Set up again only when the list first appears; the helpers read only the refs.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [ready]);

  // After every render, before it is painted: at the end, a render that made the list taller
  // (items drawn with their real heights in place of estimates, a note that came) keeps the end in
  // view, a frame before the size observer would; elsewhere the message in view stays put.
  const lastHeight = useRef(0);
  useLayoutEffect(() => {
    const box = viewport.current;
    const held = still.current;
    if (box && view.current.atBottom) {
      if (box.scrollHeight !== lastHeight.current) toEnd();
    } else if (box && held && !meantToScroll.current) {
      const moved = heldRowMoved(box, held);
      if (Math.abs(moved) >= 1) box.scrollTop += moved;
    }
    lastHeight.current = box?.scrollHeight ?? 0;
    meantToScroll.current = false;
    takeStill();
  });
}
