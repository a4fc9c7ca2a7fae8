// The open chat's messages: which are shown, where the view scrolls while history loads in both
// directions, marking read, jumps and the typing line. Only the items near the viewport are
// drawn; the rest are spacers of their measured (or estimated) height. Each concern is a hook of
// its own; they are called in this order because their effects run in it.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { Uuid } from "../commands";
import { useText } from "../i18n";
import { Spacer } from "../lib/Spacer";
import { useStore } from "../lib/store";
import { chatName, messageById, readByAll, typingPeople, userIndex } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { openThreadOf } from "../stores/openThreadOf";
import { useJumpRequests } from "../stores/jumpRequests";
import { messageAt, messageRows } from "./messageRows";
import { mentionSeqs, typingLine } from "./timeline.rules";
import { type ItemContext, TimelineItemView } from "./TimelineItemView";
import { useRowActions } from "./useRowActions";
import { newTimelineView } from "./timelineView";
import { useDragSelection } from "./useDragSelection";
import { useKeptPlace } from "./useKeptPlace";
import { useListedItems } from "./useListedItems";
import { usePaging } from "./usePaging";
import { useReadMarks } from "./useReadMarks";
import { useScrollAnchor } from "./useScrollAnchor";
import { useNameOf } from "./useNameOf";
import { useNewestFocus } from "./useNewestFocus";
import { useTimelineWindow } from "./useTimelineWindow";
import { Badge } from "../widgets/Badge";
import "./timeline.css";
import { badgeText } from "../widgets/badgeText";

const noSeqs: readonly number[] = [];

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
  const [now, setNow] = useState(() => Date.now());
  const [visitedMention, setVisitedMention] = useState(0);
  const view = useRef(newTimelineView(Boolean(summary?.settings?.marked_unread)));

  const { messages, shown, pending, items, earlier, buildMore } = useListedItems({
    summary,
    timeline,
    outbox,
    dividerAfter,
    meId,
  });
  const typingNames = typingPeople({ typing }, chatId, meId, now).map(
    (mark) => userIndex({ conversations, details, people }).get(mark.userId)?.display_name ?? "",
  );

  // While someone types, redraw each second so a lapsed mark goes away.
  useEffect(() => {
    if (typingNames.length === 0) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [typingNames.length]);

  const nameOf = useNameOf(userIndex({ conversations, details, people }));
  const readUpTo = useCallback(
    (seq: number) => readReceipts && readByAll({ details }, chatId, seq, meId),
    [readReceipts, details, chatId, meId],
  );

  // Rows look up the messages they answer here rather than each watching the store: a fast
  // scroll mounts dozens a frame, and almost none is such a reply.
  const messageOf = useCallback((id: Uuid) => messageById(messages, id), [messages]);

  const tryMarkRead = useReadMarks(chatId, view);
  const paging = usePaging(chatId);
  const { older, newer, loadOlder, loadNewer } = paging;
  const ready = Boolean(timeline) || pending.length > 0;
  const anchor = useScrollAnchor({ chatId, viewport, view, timeline, shown, pending, items, paging, tryMarkRead });
  const { showJump, scroll, jumpTo, jumpLatest, onScroll } = anchor;
  const { selected, handlers } = useDragSelection(chatId, messages, viewport);
  // The search and the pinned bar jump through this.
  useJumpRequests(chatId, jumpTo);
  useNewestFocus(chatId, viewport, shown.length > 0 ? shown[shown.length - 1].seq : null, jumpLatest);
  const drawnRange = useTimelineWindow(viewport, view);
  useKeptPlace({ chatId, ready, viewport, view, anchor });

  // Worked out once per change of the messages, not on every scroll, and only while the jump
  // button that shows them is: a long chat opens at its end without going through its history.
  const lastReadSeq = summary?.last_read_seq ?? 0;
  const unreadMentions = useMemo(
    () => (showJump ? mentionSeqs(messages, lastReadSeq, meId) : noSeqs),
    [showJump, messages, lastReadSeq, meId],
  );

  // One object for all items while nothing they read changed, so unchanged items do not redraw:
  // of the chat, only what the rows show (not its unread count, nor its last message).
  const dayNow = Math.floor(now / 60_000) * 60_000;
  const chatKind = summary?.kind;
  const encrypted = summary === undefined ? undefined : summary.encrypted === true;
  const actions = useRowActions(chatId, chatKind, encrypted, meId, nameOf);
  const context = useMemo<ItemContext | null>(() => {
    if (actions === null) return null;
    return {
      ...actions,
      meId,
      now: dayNow,
      nameOf,
      readUpTo,
      onJumpToSeq: jumpTo,
      onOpenThread: openThreadOf,
      selected,
      messageOf,
    };
  }, [actions, meId, dayNow, nameOf, readUpTo, jumpTo, selected, messageOf]);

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

  const range = drawnRange(items, earlier, scroll, shown.length);
  // The view reaches above the built items: React draws again at once with more built, before
  // anything of this render is shown.
  if (range.more > 0) buildMore(range.more);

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
    const list = messageRows(viewport.current);
    const next = list[list.indexOf(el) + (event.key === "ArrowUp" ? -1 : 1)];
    if (!next) return;
    event.preventDefault();
    next.focus({ preventScroll: true });
    next.scrollIntoView({ block: "nearest" });
  };
  const typingText = !timeline?.hasMoreAfter ? typingLine(typingNames, text) : null;
  const unread = summary?.unread_count ?? 0;
  const mentionsAhead = unreadMentions.filter((seq) => seq > visitedMention);

  return (
    <div className="tl">
      <div
        className="tl-scroll"
        ref={viewport}
        onScroll={onScroll}
        aria-label={summary ? chatName(summary, text) : undefined}
      >
        <div className="tl-content" {...handlers} onKeyDown={onKeyDown}>
          {older === "loading" && <p className="tl-load">{text("chat.loadingOlder")}</p>}
          {older === "failed" && (
            <p className="tl-load">
              {text("chat.loadOlderFailed")}{" "}
              <button type="button" className="link-button" onClick={loadOlder}>
                {text("chat.retry")}
              </button>
            </p>
          )}
          <Spacer className="tl-spacer" px={range.before} />
          {context &&
            items
              .slice(range.from, range.to)
              .map((item) => <TimelineItemView key={item.key} item={item} context={context} />)}
          <Spacer className="tl-spacer" px={range.after} />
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
          <Badge>{mentionsAhead.length}</Badge>
        </button>
      )}
      {showJump && (
        <button type="button" className="tl-jump" title={text("chat.jumpLatest")} onClick={jumpLatest}>
          <span>{text("chat.jumpLatest")}</span>
          {unread > 0 && <Badge label={text("chat.unreadBelow", { n: unread })}>{badgeText(unread)}</Badge>}
        </button>
      )}
    </div>
  );
}
