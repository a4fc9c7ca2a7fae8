// What the timeline lists: the shown messages, deleted ones collapsing out for a moment, sent
// entries held until their message arrives, and the items (days, notes, dividers) around them.
// Items are built only for the newest messages and further back as the view asks
// (`buildMore`), so a chat of thousands opens as fast as a short one.

import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { Uuid } from "../commands";
import type { ConversationSummary, Message, OutboxEntry } from "../stores/chatRecords";
import type { Timeline } from "../stores/chatState";
import {
  builtFrom,
  dividerIndex,
  heldOutbox,
  holdsDeleted,
  keptItems,
  leavingMessages,
  leavingMs,
  onlyOlder,
  outboxHoldMs,
  shownMessages,
  shownOutbox,
  timelineItems,
  withOlderItems,
  type ItemsInput,
  type TimelineItem,
} from "./timeline.rules";

const noMessages: readonly Message[] = [];
const noIds: ReadonlySet<Uuid> = new Set();
const noneLeaving: ReadonlyMap<Uuid, number> = new Map();

function shownIds(messages: readonly Message[]): Set<Uuid> {
  return new Set(messages.filter((m) => !m.deleted_at).map((m) => m.id));
}

export interface ListedItems {
  messages: readonly Message[];
  shown: readonly Message[];
  pending: readonly OutboxEntry[];
  // The items of the messages from `shown[earlier]` on.
  items: readonly TimelineItem[];
  earlier: number;
  // Builds the items of `count` more messages before the built ones.
  buildMore: (count: number) => void;
}

export function useListedItems({
  summary,
  timeline,
  outbox,
  dividerAfter,
  meId,
}: {
  summary: ConversationSummary | undefined;
  timeline: Timeline | undefined;
  outbox: readonly OutboxEntry[] | undefined;
  dividerAfter: number | null;
  meId: Uuid;
}): ListedItems {
  const messages = timeline?.messages ?? noMessages;
  const [leaving, setLeaving] = useState<ReadonlyMap<Uuid, number>>(new Map());
  const [held, setHeld] = useState<ReadonlyMap<Uuid, { entry: OutboxEntry; since: number }>>(new Map());
  const [tick, setTick] = useState(0);
  const prevOutbox = useRef<readonly OutboxEntry[]>(outbox ?? []);
  const messagesBefore = useRef<readonly Message[]>(noMessages);
  useLayoutEffect(() => {
    const at = Date.now();
    const reduced = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
    // Only a deleted message asks whether it was shown before, or can be leaving: most lists have
    // none, and a long chat would otherwise be gone through again, or its ids gathered, on every
    // change.
    const anyDeleted = holdsDeleted(messages);
    const wasShown = anyDeleted ? shownIds(messagesBefore.current) : noIds;
    const nextLeaving = anyDeleted ? leavingMessages(wasShown, messages, leaving, at, reduced) : noneLeaving;
    const nextHeld = heldOutbox(prevOutbox.current, outbox ?? [], messages, held, at);
    prevOutbox.current = outbox ?? [];
    messagesBefore.current = messages;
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
  const groupLike = summary
    ? summary.kind === "group" || summary.kind === "channel" || summary.kind === "other"
    : false;
  const [fromSeq, setFromSeq] = useState<number | null>(null);
  const from = useMemo(
    () => builtFrom(shown, fromSeq, dividerIndex(shown, dividerAfter, meId)),
    [shown, fromSeq, dividerAfter, meId],
  );
  const buildMore = (count: number) => {
    if (from > 0 && count > 0) setFromSeq(shown[Math.max(0, from - count)].seq);
  };
  const lastBuilt = useRef<{ input: ItemsInput; items: readonly TimelineItem[] } | null>(null);
  const built = useMemo(() => {
    const input: ItemsInput = {
      messages: shown,
      pending,
      leaving: leavingIds,
      myId: meId,
      groupLike,
      dividerAfter,
      hasMoreBefore: timeline?.hasMoreBefore ?? true,
      startNote: summary?.kind === "saved" ? "saved" : summary?.encrypted ? "e2e" : "plain",
      now: Date.now(),
      from,
    };
    const last = lastBuilt.current;
    // A step back through a long chat builds only the older messages' items.
    if (last && onlyOlder(last.input, input))
      return { input, items: withOlderItems(input, last.items, last.input.from ?? 0) };
    return { input, items: keptItems(last?.items ?? [], timelineItems(input)) };
  }, [
    shown,
    pending,
    leavingIds,
    meId,
    groupLike,
    dividerAfter,
    timeline?.hasMoreBefore,
    summary?.kind,
    summary?.encrypted,
    from,
  ]);
  useEffect(() => {
    lastBuilt.current = built;
  }, [built]);
  const items = built.items;
  return { messages, shown, pending, items, earlier: from, buildMore };
}

function sameKeys(a: ReadonlyMap<string, unknown>, b: ReadonlyMap<string, unknown>): boolean {
  return a.size === b.size && [...a.keys()].every((key) => b.has(key));
}
