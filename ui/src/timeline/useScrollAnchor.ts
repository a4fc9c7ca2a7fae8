// Where the view scrolls: the first place in a chat (the new-messages divider, the place left
// last time, or the end), keeping the place while history loads on either side, jumps to a
// message or to the end, and the button back to the end.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { flushSync } from "react-dom";
import { chatApi, type Uuid } from "../commands";
import { t } from "../i18n";
import type { OutboxEntry } from "../stores/chatRecords";
import type { Timeline } from "../stores/chatState";
import { chatStore } from "../stores/chatStore";
import { showToast } from "../stores/toastStore";
import { anchorCache } from "./anchorCache";
import { rested, restMs, scrolledTo, type ScrollPosition } from "./drawnScroll";
import { drawnToTop, holdTopRow, type HeldRow } from "./messageRows";
import {
  dividerScrollTop,
  firstScroll,
  isAtBottom,
  loadMarginPx,
  prependScrollTop,
  type TimelineItem,
} from "./timeline.rules";
import type { TimelineView } from "./timelineView";
import type { Paging } from "./usePaging";

export interface ScrollAnchor {
  showJump: boolean;
  // The viewport's scroll after the last scroll event or bookkeeping; null before the first.
  scroll: ScrollPosition | null;
  // The message in view and its offset after the last render; a render that moved it without
  // meaning to (a note came or went, items above got their real height) moves it back.
  still: RefObject<HeldRow | null>;
  meantToScroll: RefObject<boolean>;
  takeStill: () => void;
  toEnd: () => void;
  jumpTo: (seq: number) => void;
  jumpLatest: () => void;
  onScroll: () => void;
}

export function useScrollAnchor({
  chatId,
  viewport,
  view,
  timeline,
  shown,
  pending,
  items,
  paging,
  tryMarkRead,
}: {
  chatId: Uuid;
  viewport: RefObject<HTMLDivElement | null>;
  view: RefObject<TimelineView>;
  timeline: Timeline | undefined;
  shown: readonly { seq: number }[];
  pending: readonly OutboxEntry[];
  items: readonly TimelineItem[];
  paging: Paging;
  tryMarkRead: () => void;
}): ScrollAnchor {
  const { older, newer, loadOlder, loadNewer } = paging;
  const [showJump, setShowJump] = useState(false);
  const [scroll, setScroll] = useState<ScrollPosition | null>(null);
  const still = useRef<HeldRow | null>(null);
  const meantToScroll = useRef(false);

  // A scroll within the drawn margin does not redraw the timeline (see drawnScroll); once the
  // scroll rests, a hurried view is drawn wide again.
  const restTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const measure = () => {
    const el = viewport.current;
    if (!el) return;
    const atEnd = view.current.atBottom;
    setScroll((now) => scrolledTo(now, el.scrollTop, el.clientHeight, atEnd));
    clearTimeout(restTimer.current);
    restTimer.current = setTimeout(() => {
      // On a busy machine frames can come further apart than the wait: the scroll rests only
      // when two more frames leave it where it is.
      const top = el.scrollTop;
      requestAnimationFrame(() =>
        requestAnimationFrame(() => {
          if (el.isConnected && el.scrollTop === top) setScroll((now) => rested(now, top, el.clientHeight));
        }),
      );
    }, restMs);
  };
  // A chat just opened at its end is shown with the rows its first render drew when they fill the
  // view: the scroll is read, and the rows past the view's edge drawn, after that first frame
  // rather than in a second render before it.
  const afterFirstFrame = useRef(0);
  // A scroll's rows are drawn in the frame that shows it: React would draw them in a task after
  // that frame, which would show the spacers alone. The scroll is read in the frame's callbacks,
  // after any the page ran to scroll, and drawn there at once when it left the drawn rows.
  const beforeFrame = useRef(0);
  useEffect(
    () => () => {
      clearTimeout(restTimer.current);
      cancelAnimationFrame(afterFirstFrame.current);
      cancelAnimationFrame(beforeFrame.current);
    },
    [],
  );
  const toEnd = () => {
    const el = viewport.current;
    if (el) el.scrollTop = el.scrollHeight;
  };
  const takeStill = () => {
    const box = viewport.current;
    still.current = box ? holdTopRow(box) : null;
  };
  const elementOf = (seq: number) => viewport.current?.querySelector<HTMLElement>(`.tl-msg[data-seq="${seq}"]`) ?? null;
  const offsetOf = (el: HTMLElement) =>
    el.getBoundingClientRect().top - (viewport.current?.getBoundingClientRect().top ?? 0);

  const scrollToMessage = useCallback(
    (seq: number, smooth: boolean) => {
      const el = elementOf(seq);
      const box = viewport.current;
      if (!el || !box) return false;
      view.current.atBottom = false;
      const centre = box.scrollTop + offsetOf(el) - (box.clientHeight - el.offsetHeight) / 2;
      const reduced = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches;
      box.scrollTo({ top: centre, behavior: smooth && !reduced ? "smooth" : "auto" });
      el.classList.add("m-flash");
      setTimeout(() => el.classList.remove("m-flash"), 1200);
      setTimeout(() => {
        if (viewport.current) {
          const b = viewport.current;
          view.current.atBottom = isAtBottom(
            { top: b.scrollTop, height: b.scrollHeight, client: b.clientHeight },
            chatStore.get().timelines.get(chatId)?.hasMoreAfter ?? false,
          );
        }
      }, 700);
      return true;
    },
    // The element helpers read only the refs.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [chatId],
  );

  const jumpTo = useCallback(
    (seq: number) => {
      if (scrollToMessage(seq, true)) return;
      view.current.pendingJump = seq;
      chatApi.jumpTo(chatId, seq).then(
        (found) => {
          if (found !== true) {
            view.current.pendingJump = null;
            showToast("error", t("chat.notFoundOld"));
          }
        },
        () => {
          view.current.pendingJump = null;
          showToast("error", t("chat.notFoundOld"));
        },
      );
    },
    [chatId, scrollToMessage, view],
  );

  const jumpLatest = () => {
    const hasMoreAfter = chatStore.get().timelines.get(chatId)?.hasMoreAfter ?? false;
    anchorCache.delete(chatId);
    if (hasMoreAfter) {
      view.current.loadLatest = true;
      view.current.pendingJump = null;
      chatApi.loadLatest(chatId).catch(() => {
        view.current.loadLatest = false;
        showToast("error", t("chat.loadNewerFailed"));
      });
      return;
    }
    const box = viewport.current;
    if (box) {
      const reduced = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches;
      const far = box.scrollHeight - box.clientHeight * 4;
      if (!reduced && box.scrollTop < far) box.scrollTop = far;
      box.scrollTo({ top: box.scrollHeight, behavior: reduced ? "auto" : "smooth" });
    }
    view.current.atBottom = true;
    setShowJump(false);
    tryMarkRead();
  };

  // First in every commit, before the page scrolls anything itself: a scroll made since the row
  // was held, whose scroll event has not come yet, is the person's. The row is held anew where it
  // is now, so that keeping the place does not undo that scroll.
  useLayoutEffect(() => {
    const box = viewport.current;
    if (box && still.current && still.current.scrollTop !== box.scrollTop) takeStill();
  });

  // Scroll bookkeeping after each render that changed what is listed.
  const firstSeq = shown.length > 0 ? shown[0].seq : 0;
  const lastSeq = shown.length > 0 ? shown[shown.length - 1].seq : 0;
  useLayoutEffect(() => {
    const box = viewport.current;
    if (!box || !timeline) return;
    const v = view.current;
    const hasMoreAfter = timeline.hasMoreAfter;
    const before = v.snapshot;
    meantToScroll.current = true;
    let shownAsDrawn = false;
    if (!v.firstDone) {
      v.firstDone = true;
      const anchor = anchorCache.get(chatId) ?? null;
      const first = firstScroll({
        dividerShown: items.some((item) => item.type === "nd"),
        anchor,
        messages: shown,
        hasMoreBefore: timeline.hasMoreBefore,
      });
      const divider = box.querySelector<HTMLElement>(".tl-new");
      if (first.kind === "divider" && divider) {
        box.scrollTop = dividerScrollTop(box.scrollTop + offsetOf(divider));
      } else if (first.kind === "anchor" && elementOf(first.anchor.seq)) {
        box.scrollTop += offsetOf(elementOf(first.anchor.seq)!) - first.anchor.offset;
      } else {
        toEnd();
        shownAsDrawn = first.kind === "end" && drawnToTop(box);
        if (first.kind === "jump") {
          v.pendingAnchor = first.anchor;
          chatApi.jumpTo(chatId, first.anchor.seq).catch(() => {
            v.pendingAnchor = null;
          });
        }
      }
      v.atBottom = isAtBottom({ top: box.scrollTop, height: box.scrollHeight, client: box.clientHeight }, hasMoreAfter);
      if (!v.atBottom) setShowJump(true);
    } else if (v.pendingJump !== null && elementOf(v.pendingJump)) {
      scrollToMessage(v.pendingJump, false);
      v.pendingJump = null;
      setShowJump(true);
    } else if (v.loadLatest && !hasMoreAfter) {
      v.loadLatest = false;
      toEnd();
      v.atBottom = true;
      setShowJump(false);
    } else if (v.pendingAnchor && elementOf(v.pendingAnchor.seq)) {
      box.scrollTop += offsetOf(elementOf(v.pendingAnchor.seq)!) - v.pendingAnchor.offset;
      v.pendingAnchor = null;
      v.atBottom = false;
      setShowJump(true);
    } else if (before.first !== 0 && firstSeq < before.first) {
      box.scrollTop = prependScrollTop(box.scrollTop, before.height, box.scrollHeight);
      meantToScroll.current = false;
    } else if (pending.length > before.outbox || v.atBottom) {
      toEnd();
      v.atBottom = !hasMoreAfter;
    } else {
      meantToScroll.current = false;
      if (lastSeq > before.last) setShowJump(true);
    }
    v.snapshot = { first: firstSeq, last: lastSeq, height: box.scrollHeight, outbox: pending.length };
    const fills = box.scrollHeight > box.clientHeight;
    if (!fills && older === "idle" && timeline.hasMoreBefore) loadOlder();
    if (!fills && newer === "idle" && hasMoreAfter) loadNewer();
    if (hasMoreAfter) setShowJump(true);
    // An update asked for in the frame's own callbacks is drawn after that frame is painted.
    if (shownAsDrawn) afterFirstFrame.current = requestAnimationFrame(measure);
    else measure();
    tryMarkRead();
    // Only a change of what is listed asks for this.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [timeline, firstSeq, lastSeq, pending.length]);

  const onScroll = () => {
    const box = viewport.current;
    if (!box || !timeline) return;
    view.current.pendingAnchor = null;
    takeStill();
    const distance = box.scrollHeight - box.scrollTop - box.clientHeight;
    view.current.atBottom = isAtBottom(
      { top: box.scrollTop, height: box.scrollHeight, client: box.clientHeight },
      timeline.hasMoreAfter,
    );
    if (view.current.atBottom) {
      setShowJump(false);
      tryMarkRead();
    } else if (timeline.hasMoreAfter || distance > box.clientHeight) {
      setShowJump(true);
    }
    if (box.scrollTop < loadMarginPx && older === "idle" && timeline.hasMoreBefore) loadOlder();
    if (distance < loadMarginPx && newer === "idle" && timeline.hasMoreAfter) loadNewer();
    if (beforeFrame.current !== 0) return;
    beforeFrame.current = requestAnimationFrame(() => {
      beforeFrame.current = 0;
      flushSync(measure);
    });
  };

  return { showJump, scroll, still, meantToScroll, takeStill, toEnd, jumpTo, jumpLatest, onScroll };
}
