// The open chat's messages: which are shown, where the view scrolls while history loads in both
// directions, marking read, jumps and the typing line. Only the items near the viewport are
// drawn; the rest are spacers of their measured (or estimated) height.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { chatApi, type Uuid } from "../commands";
import { t, useText } from "../i18n";
import { chatName, readByAll, typingPeople, userIndex } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import type { Message, OutboxEntry } from "../stores/chatRecords";
import { useStore } from "../lib/store";
import { showToast } from "../widgets/toastStore";
import { anchorCache } from "./anchorCache";
import { type ItemContext, TimelineItemView } from "./TimelineItemView";
import {
  dividerScrollTop,
  estimatedItemPx,
  firstScroll,
  isAtBottom,
  leaveAnchor,
  loadMarginPx,
  markReadSeq,
  heldOutbox,
  leavingMessages,
  leavingMs,
  outboxHoldMs,
  mentionSeqs,
  prependScrollTop,
  shownMessages,
  shownOutbox,
  timelineItems,
  typingLine,
  windowRange,
} from "./timeline.rules";
import { dragged, selectionStore, stillShown, toggled } from "./selection.rules";
import "./timeline.css";

const controls =
  'button, a, input, textarea, select, audio, video, [role="slider"], [role="button"], [contenteditable="true"]';
const holdMs = 450;
const slopPx = 6;

type LoadState = "idle" | "loading" | "failed";

const drawMarginPx = 1200;
const noMessages: readonly Message[] = [];
const noLeaving: ReadonlySet<Uuid> = new Set();

// The first message row in view, where it stood and where the box was scrolled at that moment.
type HeldRow = { seq: string; offset: number; scrollTop: number };

function rowOffset(box: HTMLElement, row: HTMLElement): number {
  return row.getBoundingClientRect().top - box.getBoundingClientRect().top;
}

function holdTopRow(box: HTMLElement): HeldRow | null {
  const found = [...box.querySelectorAll<HTMLElement>(".tl-msg[data-id]")].find(
    (m) => rowOffset(box, m) + m.offsetHeight > 8,
  );
  return found ? { seq: found.dataset.seq!, offset: rowOffset(box, found), scrollTop: box.scrollTop } : null;
}

// How far the held row moved on screen since it was held; 0 when it is no longer drawn.
function heldRowMoved(box: HTMLElement, held: HeldRow): number {
  const row = box.querySelector<HTMLElement>(`.tl-msg[data-seq="${held.seq}"]`);
  return row ? rowOffset(box, row) - held.offset : 0;
}

export function Timeline({ chatId, meId }: { chatId: Uuid; meId: Uuid }) {
  const text = useText();
  const summary = useStore(chatStore, (s) => s.conversations.get(chatId));
  const timeline = useStore(chatStore, (s) => s.timelines.get(chatId));
  const outbox = useStore(chatStore, (s) => s.pending.get(chatId));
  const dividerAfter = useStore(chatStore, (s) => s.dividerAfter);
  const typing = useStore(chatStore, (s) => s.typing);
  const details = useStore(chatStore, (s) => s.details);
  const conversations = useStore(chatStore, (s) => s.conversations);
  const people = useStore(chatStore, (s) => s.people);
  const readReceipts = useStore(chatStore, (s) => s.readReceipts);

  const viewport = useRef<HTMLDivElement>(null);
  const [older, setOlder] = useState<LoadState>("idle");
  const [newer, setNewer] = useState<LoadState>("idle");
  const [showJump, setShowJump] = useState(false);
  const [scroll, setScroll] = useState<{ top: number; client: number } | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const [visitedMention, setVisitedMention] = useState(0);
  const heights = useRef(new Map<string, number>());
  const lastFirst = useRef<{ key: string; y: number } | null>(null);
  // The message in view and its offset after the last render; a render that moved it without
  // meaning to (a note came or went, items above got their real height) moves it back.
  const still = useRef<HeldRow | null>(null);
  const meantToScroll = useRef(false);
  const view = useRef({
    atBottom: true,
    sentSeq: 0,
    markedUnreadPending: Boolean(summary?.settings?.marked_unread),
    pendingJump: null as number | null,
    pendingAnchor: null as { seq: number; offset: number } | null,
    loadLatest: false,
    firstDone: false,
    snapshot: { first: 0, last: 0, height: 0, outbox: 0 },
  });

  const selection = useStore(selectionStore);
  const selected = selection.chatId === chatId ? selection.ids : noLeaving;
  const gesture = useRef<{
    startId: Uuid;
    x: number;
    y: number;
    timer: ReturnType<typeof setTimeout>;
    dragging: boolean;
    base: ReadonlySet<Uuid>;
  } | null>(null);
  const swallowClick = useRef(false);
  const messages = timeline?.messages ?? noMessages;
  // Deleted messages collapsing out, and sent entries waiting for their message.
  const [leaving, setLeaving] = useState<ReadonlyMap<Uuid, number>>(new Map());
  const [held, setHeld] = useState<ReadonlyMap<Uuid, { entry: OutboxEntry; since: number }>>(new Map());
  const [tick, setTick] = useState(0);
  const prevOutbox = useRef<readonly OutboxEntry[]>(outbox ?? []);
  const shownBefore = useRef<ReadonlySet<Uuid>>(new Set());
  useLayoutEffect(() => {
    const at = Date.now();
    const reduced = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
    const nextLeaving = leavingMessages(shownBefore.current, messages, leaving, at, reduced);
    const nextHeld = heldOutbox(prevOutbox.current, outbox ?? [], messages, held, at);
    prevOutbox.current = outbox ?? [];
    shownBefore.current = new Set(messages.filter((m) => !m.deleted_at).map((m) => m.id));
    if (!sameKeys(nextLeaving, leaving)) setLeaving(nextLeaving);
    if (!sameKeys(nextHeld, held)) setHeld(nextHeld);
    // The maps themselves are what this effect writes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [messages, outbox, tick]);
  useEffect(() => {
    if (leaving.size === 0 && held.size === 0) return;
    const timer = setTimeout(() => setTick((n) => n + 1), held.size > 0 ? outboxHoldMs + 10 : leavingMs);
    return () => clearTimeout(timer);
  }, [leaving, held]);

  const leavingIds = useMemo(() => new Set(leaving.keys()), [leaving]);
  const shown = useMemo(() => shownMessages(messages, leavingIds), [messages, leavingIds]);
  const pending = useMemo(() => {
    const listed = shownOutbox(outbox ?? [], messages);
    const listedIds = new Set(listed.map((e) => e.client_msg_id));
    return [...[...held.values()].map((h) => h.entry).filter((e) => !listedIds.has(e.client_msg_id)), ...listed];
  }, [outbox, messages, held]);
  const typingNames = typingPeople({ typing }, chatId, meId, now).map(
    (mark) => userIndex({ conversations, details, people }).get(mark.userId)?.display_name ?? "",
  );
  const groupLike = summary
    ? summary.kind === "group" || summary.kind === "channel" || summary.kind === "other"
    : false;
  const items = useMemo(
    () =>
      timelineItems({
        messages: shown,
        pending,
        leaving: leavingIds,
        myId: meId,
        groupLike,
        dividerAfter,
        hasMoreBefore: timeline?.hasMoreBefore ?? true,
        startNote: summary?.kind === "saved" ? "saved" : summary?.encrypted ? "e2e" : "plain",
        now: Date.now(),
      }),
    [
      shown,
      pending,
      leavingIds,
      meId,
      groupLike,
      dividerAfter,
      timeline?.hasMoreBefore,
      summary?.kind,
      summary?.encrypted,
    ],
  );

  // While someone types, redraw each second so a lapsed mark goes away.
  useEffect(() => {
    if (typingNames.length === 0) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [typingNames.length]);

  const nameOf = useCallback(
    (userId: string) =>
      userIndex({ conversations, details, people }).get(userId)?.display_name ?? t("chat.unknownPerson"),
    [conversations, details, people],
  );
  const readUpTo = useCallback(
    (seq: number) => readReceipts && readByAll({ details }, chatId, seq, meId),
    [readReceipts, details, chatId, meId],
  );

  const tryMarkRead = useCallback(() => {
    const state = chatStore.get();
    const chat = state.conversations.get(chatId);
    const list = state.timelines.get(chatId)?.messages ?? [];
    const seq = markReadSeq({
      atBottom: view.current.atBottom,
      visible: document.visibilityState === "visible",
      focused: document.hasFocus(),
      lastLoadedSeq: list.length > 0 ? list[list.length - 1].seq : 0,
      lastReadSeq: chat?.last_read_seq ?? 0,
      sentSeq: view.current.sentSeq,
      markedUnreadPending: view.current.markedUnreadPending,
    });
    if (seq === null || seq === 0) return;
    view.current.sentSeq = seq;
    view.current.markedUnreadPending = false;
    chatApi.markRead(chatId, seq).catch(() => {
      view.current.sentSeq = 0;
    });
  }, [chatId]);

  useEffect(() => {
    window.addEventListener("focus", tryMarkRead);
    document.addEventListener("visibilitychange", tryMarkRead);
    return () => {
      window.removeEventListener("focus", tryMarkRead);
      document.removeEventListener("visibilitychange", tryMarkRead);
    };
  }, [tryMarkRead]);

  const loadOlder = useCallback(() => {
    setOlder("loading");
    chatApi.loadOlder(chatId).then(
      () => setOlder("idle"),
      () => setOlder("failed"),
    );
  }, [chatId]);
  const loadNewer = useCallback(() => {
    setNewer("loading");
    chatApi.loadNewer(chatId).then(
      () => setNewer("idle"),
      () => setNewer("failed"),
    );
  }, [chatId]);

  const measure = () => {
    const el = viewport.current;
    if (el) setScroll({ top: el.scrollTop, client: el.clientHeight });
  };
  const toEnd = () => {
    const el = viewport.current;
    if (el) el.scrollTop = el.scrollHeight;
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
    [chatId, scrollToMessage],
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

  const ready = Boolean(timeline) || pending.length > 0;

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
    if (!v.firstDone) {
      v.firstDone = true;
      const anchor = anchorCache.get(chatId) ?? null;
      const first = firstScroll({
        dividerShown: items.some((item) => item.type === "nd"),
        anchor,
        seqs: shown.map((m) => m.seq),
        hasMoreBefore: timeline.hasMoreBefore,
      });
      const divider = box.querySelector<HTMLElement>(".tl-new");
      if (first.kind === "divider" && divider) {
        box.scrollTop = dividerScrollTop(box.scrollTop + offsetOf(divider));
      } else if (first.kind === "anchor" && elementOf(first.anchor.seq)) {
        box.scrollTop += offsetOf(elementOf(first.anchor.seq)!) - first.anchor.offset;
      } else {
        toEnd();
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
    measure();
    tryMarkRead();
    // Only a change of what is listed asks for this.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [timeline, firstSeq, lastSeq, pending.length]);

  // The selection keeps only messages still shown, and ends with the chat.
  useEffect(() => {
    const current = selectionStore.get();
    if (current.chatId !== chatId) return;
    const ids = stillShown(current.ids, messages);
    if (ids.size !== current.ids.size) selectionStore.set(ids.size === 0 ? { chatId: null, ids } : { chatId, ids });
  }, [messages, chatId]);
  useEffect(
    () => () => {
      if (selectionStore.get().chatId === chatId) selectionStore.set({ chatId: null, ids: new Set() });
    },
    [chatId],
  );

  // The search store and the header bars jump through this.
  useEffect(() => {
    timelineJumps.set(chatId, jumpTo);
    return () => {
      timelineJumps.delete(chatId);
    };
  }, [chatId, jumpTo]);

  // Remember the measured heights of what is drawn, so spacers match when it scrolls away.
  // The snapshot's height follows every render, as drawing more or fewer items changes it too.
  useLayoutEffect(() => {
    viewport.current?.querySelectorAll<HTMLElement>("[data-key]").forEach((el) => {
      // Margins count: a spacer stands for the whole place the item took.
      const style = getComputedStyle(el);
      heights.current.set(
        el.dataset.key!,
        el.offsetHeight + parseFloat(style.marginBlockStart) + parseFloat(style.marginBlockEnd),
      );
    });
    if (viewport.current && view.current.firstDone) view.current.snapshot.height = viewport.current.scrollHeight;
  });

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
  }, [chatId]);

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
  }, [ready]);

  function takeStill() {
    const box = viewport.current;
    still.current = box ? holdTopRow(box) : null;
  }
  useLayoutEffect(() => {
    const box = viewport.current;
    const held = still.current;
    if (box && held && !meantToScroll.current && !view.current.atBottom) {
      const moved = heldRowMoved(box, held);
      if (Math.abs(moved) >= 1) box.scrollTop += moved;
    }
    meantToScroll.current = false;
    takeStill();
  });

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
    measure();
  };

  // One object for all items while nothing they read changed, so unchanged items do not redraw.
  const dayNow = Math.floor(now / 60_000) * 60_000;
  const context = useMemo<ItemContext | null>(
    () => (summary ? { meId, chat: summary, now: dayNow, nameOf, readUpTo, onJumpToSeq: jumpTo, selected } : null),
    [meId, summary, dayNow, nameOf, readUpTo, jumpTo, selected],
  );

  if (!ready) {
    return (
      <div className="tl-skeleton" aria-busy="true">
        <span className="visually-hidden">{text("chat.loadingHistory")}</span>
        {[62, 30, 52, 38, 24].map((width, i) => (
          <div
            key={width}
            className="tl-skeleton-bubble"
            data-width={width}
            data-side={i % 2 ? "end" : "start"}
            aria-hidden="true"
          />
        ))}
      </div>
    );
  }

  const sizes = items.map((item) => heights.current.get(item.key) ?? estimatedItemPx);
  const total = sizes.reduce((sum, h) => sum + h, 0);
  const dividerIndex = view.current.firstDone ? null : items.findIndex((item) => item.type === "nd");
  // When older items were put in front since the last scroll, the place in view moved down by
  // their height: draw around where it is now, so the messages in view stay drawn.
  const firstMsg = items.find((item) => item.type === "msg");
  let shift = 0;
  if (scroll && firstMsg && lastFirst.current && lastFirst.current.key !== firstMsg.key) {
    const index = items.findIndex((item) => item.key === lastFirst.current!.key);
    if (index > 0) shift = sizes.slice(0, index).reduce((sum, h) => sum + h, 0) - lastFirst.current.y;
  }
  const at = scroll
    ? { top: scroll.top + Math.max(0, shift), client: scroll.client }
    : { top: Math.max(0, total - 800), client: 800 };
  if (firstMsg) {
    const index = items.indexOf(firstMsg);
    lastFirst.current = { key: firstMsg.key, y: sizes.slice(0, index).reduce((sum, h) => sum + h, 0) };
  }
  const range = windowRange(
    sizes,
    at.top,
    at.client,
    drawMarginPx,
    dividerIndex !== null && dividerIndex >= 0 ? dividerIndex : null,
  );

  const messageAt = (target: EventTarget | null) =>
    target instanceof Element ? target.closest<HTMLElement>(".tl-msg[data-id]") : null;
  const order = () => [...(viewport.current?.querySelectorAll<HTMLElement>(".tl-msg[data-id]") ?? [])];
  const nearest = (y: number) => {
    let best: HTMLElement | null = null;
    let distance = Infinity;
    for (const el of order()) {
      const r = el.getBoundingClientRect();
      const d = y < r.top ? r.top - y : y > r.bottom ? y - r.bottom : 0;
      if (d < distance) {
        distance = d;
        best = el;
      }
    }
    return best;
  };
  const dragTo = (y: number) => {
    const g = gesture.current;
    const el = nearest(y);
    if (!g || !el) return;
    window.getSelection()?.removeAllRanges();
    const ids = dragged(
      order().map((m) => m.dataset.id!),
      g.base,
      g.startId,
      el.dataset.id!,
    );
    selectionStore.set(ids.size === 0 ? { chatId: null, ids } : { chatId, ids });
  };
  const onPointerDown = (event: React.PointerEvent) => {
    if (event.button !== 0 || event.pointerType === "touch") return;
    const el = messageAt(event.target);
    if (!el) return;
    if (selected.size === 0 && (event.target as Element).closest(controls)) return;
    const startId = el.dataset.id!;
    const base = selected;
    const timer = setTimeout(() => {
      if (gesture.current) {
        gesture.current.dragging = true;
        dragTo(gesture.current.y);
      }
    }, holdMs);
    gesture.current = { startId, x: event.clientX, y: event.clientY, timer, dragging: false, base };
  };
  const onPointerMove = (event: React.PointerEvent) => {
    const g = gesture.current;
    if (!g) return;
    if (!g.dragging) {
      const over = messageAt(event.target);
      if (over && over.dataset.id !== g.startId) g.dragging = true;
      else if (Math.hypot(event.clientX - g.x, event.clientY - g.y) > slopPx) {
        clearTimeout(g.timer);
        gesture.current = null;
        return;
      } else {
        g.y = event.clientY;
        return;
      }
    }
    g.y = event.clientY;
    dragTo(event.clientY);
  };
  const onPointerUp = () => {
    const g = gesture.current;
    if (!g) return;
    clearTimeout(g.timer);
    swallowClick.current = g.dragging;
    gesture.current = null;
  };
  const onClickCapture = (event: React.MouseEvent) => {
    if (swallowClick.current) {
      swallowClick.current = false;
      event.preventDefault();
      event.stopPropagation();
      return;
    }
    const el = messageAt(event.target);
    if (el && selected.size > 0) {
      event.preventDefault();
      event.stopPropagation();
      selectionStore.set(toggled(selectionStore.get(), chatId, el.dataset.id!));
    }
  };
  const onContextMenuCapture = (event: React.MouseEvent) => {
    if (selected.size > 0 && messageAt(event.target)) {
      event.preventDefault();
      event.stopPropagation();
    }
  };
  const onKeyDown = (event: React.KeyboardEvent) => {
    if (
      (event.key !== "ArrowUp" && event.key !== "ArrowDown") ||
      event.altKey ||
      event.ctrlKey ||
      event.metaKey ||
      event.shiftKey
    )
      return;
    const el = messageAt(event.target);
    if (!el || el !== event.target) return;
    const list = order();
    const next = list[list.indexOf(el) + (event.key === "ArrowUp" ? -1 : 1)];
    if (!next) return;
    event.preventDefault();
    next.focus({ preventScroll: true });
    next.scrollIntoView({ block: "nearest" });
  };
  const typingText = !timeline?.hasMoreAfter ? typingLine(typingNames, text) : null;
  const unread = summary?.unread_count ?? 0;
  const mentionsAhead = mentionSeqs(messages, summary?.last_read_seq ?? 0, meId).filter((seq) => seq > visitedMention);

  return (
    <div className="tl">
      <div
        className="tl-scroll"
        ref={viewport}
        onScroll={onScroll}
        aria-label={summary ? chatName(summary, text) : undefined}
      >
        <div
          className="tl-content"
          onPointerDown={onPointerDown}
          onPointerMove={onPointerMove}
          onPointerUp={onPointerUp}
          onPointerCancel={onPointerUp}
          onClickCapture={onClickCapture}
          onContextMenuCapture={onContextMenuCapture}
          onKeyDown={onKeyDown}
        >
          {older === "loading" && <p className="tl-load">{text("chat.loadingOlder")}</p>}
          {older === "failed" && (
            <p className="tl-load">
              {text("chat.loadOlderFailed")}{" "}
              <button type="button" className="link-button" onClick={loadOlder}>
                {text("chat.retry")}
              </button>
            </p>
          )}
          <Spacer px={range.before} />
          {context &&
            items
              .slice(range.from, range.to)
              .map((item) => <TimelineItemView key={item.key} item={item} context={context} />)}
          <Spacer px={range.after} />
          {typingText && (
            <div className="tl-typing" aria-live="polite">
              <span className="tl-typing-dots" aria-hidden="true">
                <i />
                <i />
                <i />
              </span>
              <span>{typingText}</span>
            </div>
          )}
          {newer === "loading" && <p className="tl-load">{text("chat.loadingNewer")}</p>}
          {newer === "failed" && (
            <p className="tl-load">
              {text("chat.loadNewerFailed")}{" "}
              <button type="button" className="link-button" onClick={loadNewer}>
                {text("chat.retry")}
              </button>
            </p>
          )}
        </div>
      </div>
      {showJump && mentionsAhead.length > 0 && (
        <button
          type="button"
          className="tl-jump tl-jump-mention"
          title={text("chat.jumpMention")}
          onClick={() => {
            setVisitedMention(mentionsAhead[0]);
            jumpTo(mentionsAhead[0]);
          }}
        >
          <span>{text("chat.jumpMention")}</span>
          <span className="badge">{mentionsAhead.length}</span>
        </button>
      )}
      {showJump && (
        <button type="button" className="tl-jump" title={text("chat.jumpLatest")} onClick={jumpLatest}>
          <span>{text("chat.jumpLatest")}</span>
          {unread > 0 && (
            <span className="badge" aria-label={text("chat.unreadBelow", { n: unread })}>
              {unread > 99 ? "99+" : unread}
            </span>
          )}
        </button>
      )}
    </div>
  );
}

function sameKeys(a: ReadonlyMap<string, unknown>, b: ReadonlyMap<string, unknown>): boolean {
  return a.size === b.size && [...a.keys()].every((key) => b.has(key));
}

// Spacers take their height from a custom property set through the element's style sheet object,
// which the page's policy allows (no style attribute in the markup).
function Spacer({ px }: { px: number }) {
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    ref.current?.style.setProperty("block-size", `${px}px`);
  }, [px]);
  return <div className="tl-spacer" ref={ref} aria-hidden="true" />;
}

// Jump operations of the mounted timelines, by chat id.
export const timelineJumps = new Map<Uuid, (seq: number) => void>();
