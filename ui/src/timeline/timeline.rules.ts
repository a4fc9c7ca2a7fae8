// What the timeline shows and where it scrolls: pure rules, so the view only measures and applies.

import type { Uuid } from "../commands";
import type { Message, OutboxEntry } from "../stores/chatRecords";

export const runGapMs = 300_000;
export const bottomSlackPx = 48;
export const loadMarginPx = 400;
export const dividerTopPx = 72;

export type TimelineItem =
  | { type: "start"; key: string; note: "e2e" | "plain" | "saved" }
  | { type: "day"; key: string; at: number }
  | { type: "nd"; key: string }
  | { type: "gap"; key: string }
  | {
      type: "msg";
      key: string;
      message: Message;
      showName: boolean;
      showAvatar: boolean;
      leaving: boolean;
    }
  | { type: "pending"; key: string; entry: OutboxEntry };

// Read once per message: a message is never changed in place (an edit is a new object), and the
// items of a long chat are worked out anew on every page of history.
const parsedTimes = new WeakMap<Message, number>();

export function createdAt(message: Message): number {
  let millis = parsedTimes.get(message);
  if (millis === undefined) {
    millis = typeof message.created_at === "string" ? Date.parse(message.created_at) : Number.NaN;
    if (Number.isNaN(millis)) millis = 0;
    parsedTimes.set(message, millis);
  }
  return millis;
}

export function isDeleted(message: Message): boolean {
  return message.deleted_at !== null && message.deleted_at !== undefined;
}

// Whether any of a timeline's messages is deleted, gone through once per list: the store puts a
// new list whenever one changes, and several views ask of the same list.
const deletedIn = new WeakMap<readonly Message[], boolean>();

export function holdsDeleted(messages: readonly Message[]): boolean {
  let known = deletedIn.get(messages);
  if (known === undefined) {
    known = messages.some(isDeleted);
    deletedIn.set(messages, known);
  }
  return known;
}

// The local calendar day, so runs and separators follow the person's clock.
export function dayKey(millis: number): string {
  const day = new Date(millis);
  return `${day.getFullYear()}-${day.getMonth()}-${day.getDate()}`;
}

// The day of each time, read from the clock once per day rather than once per message: a
// timeline's times come in order, and a long chat has thousands of them.
export function dayKeys(times: readonly number[]): string[] {
  let from = Infinity;
  let until = -Infinity;
  let key = "";
  return times.map((millis) => {
    if (!(millis >= from && millis < until)) {
      const day = new Date(millis);
      key = `${day.getFullYear()}-${day.getMonth()}-${day.getDate()}`;
      from = new Date(day.getFullYear(), day.getMonth(), day.getDate()).getTime();
      until = new Date(day.getFullYear(), day.getMonth(), day.getDate() + 1).getTime();
    }
    return key;
  });
}

// Outbox entries of the chat's own timeline (thread replies only when also sent to the chat),
// minus those whose message has arrived.
export function shownOutbox(entries: readonly OutboxEntry[], messages: readonly Message[]): OutboxEntry[] {
  // Most chats have nothing waiting: no need to look through thousands of messages.
  if (entries.length === 0) return [];
  const arrived = new Set(messages.map((m) => m.client_msg_id).filter((id) => id));
  return entries.filter(
    (entry) => (!entry.thread_root_id || entry.also_in_chat === true) && !arrived.has(entry.client_msg_id),
  );
}

// Deleted messages are left out, except those still collapsing out of view. A timeline without a
// deleted message is shown as it stands, not copied message by message.
export function shownMessages(messages: readonly Message[], leaving: ReadonlySet<Uuid>): readonly Message[] {
  if (!holdsDeleted(messages)) return messages;
  return messages.filter((m) => !isDeleted(m) || leaving.has(m.id));
}

export interface ItemsInput {
  messages: readonly Message[];
  pending: readonly OutboxEntry[];
  leaving: ReadonlySet<Uuid>;
  myId: Uuid;
  groupLike: boolean;
  dividerAfter: number | null;
  hasMoreBefore: boolean;
  startNote: "e2e" | "plain" | "saved";
  now: number;
  // The first message whose items are built; those before it are left out (see builtFrom).
  from?: number;
  // One past the last message whose items are built (all by default): the pending entries come
  // only with the last message.
  to?: number;
}

// `at` and `day` are the times and days of the messages from `first` on, read once for the
// whole list: a long chat has thousands of them.
function continuesRun(
  prev: Message,
  next: Message,
  at: readonly number[],
  day: readonly string[],
  i: number,
  first: number,
): boolean {
  return (
    prev.sender_id === next.sender_id &&
    prev.kind !== "system" &&
    day[i - 1 - first] === day[i - first] &&
    Math.abs(at[i - first] - at[i - 1 - first]) < runGapMs
  );
}

// The index of the first unread message from someone else, before which the divider stands, or
// -1. Reads no times, so it is cheap over the whole chat.
export function dividerIndex(messages: readonly Message[], dividerAfter: number | null, myId: Uuid): number {
  if (dividerAfter === null) return -1;
  return messages.findIndex((m) => m.seq > dividerAfter && m.sender_id !== myId);
}

// The items of the messages from `from` to `to` (all by default), each as it is in the items of
// the whole list: a message's separators, gap, name and avatar depend only on its neighbours, so
// the messages just before `from` and at `to` are read but not listed. The start note belongs to
// the first message.
export function timelineItems(input: ItemsInput): TimelineItem[] {
  const { messages, myId } = input;
  const from = Math.min(Math.max(0, input.from ?? 0), messages.length);
  const to = Math.min(Math.max(from, input.to ?? messages.length), messages.length);
  const items: TimelineItem[] = [];
  if (!input.hasMoreBefore && from === 0) items.push({ type: "start", key: "start", note: input.startNote });
  const divider = dividerIndex(messages, input.dividerAfter, myId);
  const first = Math.max(0, from - 1);
  const read = Math.min(messages.length, to + 1);
  const at = messages.slice(first, read).map(createdAt);
  const days = dayKeys(at);
  // Whether each message read starts a run.
  const starts: boolean[] = [];
  for (let i = first; i < read; i += 1) {
    const message = messages[i];
    const prev = messages[i - 1];
    const day = days[i - first];
    const afterDivider = i === divider;
    const start = !prev || afterDivider || !continuesRun(prev, message, at, days, i, first);
    starts.push(start);
    if (i < from || i >= to) continue;
    if (!prev || days[i - 1 - first] !== day) items.push({ type: "day", key: `day:${day}`, at: at[i - first] });
    if (afterDivider) items.push({ type: "nd", key: "nd" });
    if (start && prev && !afterDivider) items.push({ type: "gap", key: `gap:${message.id}` });
    items.push({
      type: "msg",
      key: message.id,
      message,
      showName: false,
      showAvatar: false,
      leaving: input.leaving.has(message.id),
    });
  }
  // Names on run starts and avatars on run ends, for other people in group-like chats.
  if (input.groupLike) {
    let m = from;
    for (const item of items) {
      if (item.type !== "msg") continue;
      const own = item.message.sender_id === myId;
      const end = m === messages.length - 1 || starts[m + 1 - first];
      item.showName = !own && starts[m - first];
      item.showAvatar = !own && end;
      m += 1;
    }
  }
  if (input.pending.length > 0 && to === messages.length) {
    const last = messages[messages.length - 1];
    const recentOwn =
      last !== undefined &&
      last.sender_id === myId &&
      last.kind !== "system" &&
      dayKey(createdAt(last)) === dayKey(input.now) &&
      input.now - createdAt(last) < runGapMs;
    if (last && !recentOwn) items.push({ type: "gap", key: "gap:pending" });
    for (const entry of input.pending) items.push({ type: "pending", key: `p:${entry.client_msg_id}`, entry });
  }
  return items;
}

// How many of the newest messages a chat just opened builds items for: more than its first
// frames draw, however small the messages.
export const firstBuiltMessages = 200;

// The index of the first message whose items are built: the newest `firstBuiltMessages`, and
// further back from the message of `fromSeq` (null before the view asked for more) and from the
// divider, which the first scroll goes to. The messages are in seq order.
export function builtFrom(messages: readonly { seq: number }[], fromSeq: number | null, divider: number): number {
  let from = Math.max(0, messages.length - firstBuiltMessages);
  if (fromSeq !== null) {
    let low = 0;
    let high = messages.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (messages[mid].seq < fromSeq) low = mid + 1;
      else high = mid;
    }
    from = Math.min(from, low);
  }
  return divider >= 0 ? Math.min(from, divider) : from;
}

// `next` with each item that shows the same as in `prev` replaced by that earlier object, so a
// drawn row whose item did not change is not drawn again when the list is worked out anew (a page
// of history came, a message arrived).
export function keptItems(prev: readonly TimelineItem[], next: TimelineItem[]): TimelineItem[] {
  if (prev.length === 0) return next;
  const before = new Map<string, TimelineItem>();
  for (const item of prev) before.set(item.key, item);
  for (let i = 0; i < next.length; i += 1) {
    const old = before.get(next[i].key);
    if (old && showsSame(old, next[i])) next[i] = old;
  }
  return next;
}

// Whether `next` asks for nothing but the items of messages older than those `built` has: the
// same messages and everything else the same, from an earlier message on.
export function onlyOlder(built: ItemsInput, next: ItemsInput): boolean {
  return (
    (next.from ?? 0) < (built.from ?? 0) &&
    next.to === built.to &&
    next.messages === built.messages &&
    next.pending === built.pending &&
    next.leaving === built.leaving &&
    next.myId === built.myId &&
    next.groupLike === built.groupLike &&
    next.dividerAfter === built.dividerAfter &&
    next.hasMoreBefore === built.hasMoreBefore &&
    next.startNote === built.startNote
  );
}

// The items of `input` when `built` holds those of the messages from `builtFrom` on: only the
// older messages' are worked out (with the first built message read, for the seam) and put in
// front of the built objects as they are, so a long chat's step back costs what it adds and no
// drawn row is drawn again.
export function withOlderItems(input: ItemsInput, built: readonly TimelineItem[], builtFrom: number): TimelineItem[] {
  return timelineItems({ ...input, to: builtFrom }).concat(built);
}

function showsSame(a: TimelineItem, b: TimelineItem): boolean {
  switch (a.type) {
    case "start":
      return b.type === "start" && a.note === b.note;
    case "day":
      return b.type === "day" && a.at === b.at;
    case "nd":
    case "gap":
      return a.type === b.type;
    case "pending":
      return b.type === "pending" && a.entry === b.entry;
    case "msg":
      return (
        b.type === "msg" &&
        a.message === b.message &&
        a.showName === b.showName &&
        a.showAvatar === b.showAvatar &&
        a.leaving === b.leaving
      );
  }
}

// --- scrolling arithmetic (CSS pixels) ---

export function isAtBottom(scroll: { top: number; height: number; client: number }, hasMoreAfter: boolean): boolean {
  return !hasMoreAfter && scroll.height - scroll.top - scroll.client < bottomSlackPx;
}

// Where to scroll so the divider sits a little below the top, never above the start.
export function dividerScrollTop(dividerOffset: number): number {
  return Math.max(0, dividerOffset - dividerTopPx);
}

// Older messages were put in front: move by the growth so what was visible stays in place.
export function prependScrollTop(top: number, heightBefore: number, heightAfter: number): number {
  return top + Math.max(0, heightAfter - heightBefore);
}

export interface ScrollAnchor {
  seq: number;
  offset: number; // px from the viewport top to the message's top
}

// What to remember on leaving: the first message still reaching into the viewport.
export function leaveAnchor(rows: ReadonlyArray<{ seq: number; top: number; bottom: number }>): ScrollAnchor | null {
  const row = rows.find((r) => r.bottom > 1 && r.seq > 0);
  return row ? { seq: row.seq, offset: row.top } : null;
}

export type FirstScroll =
  | { kind: "divider" }
  | { kind: "anchor"; anchor: ScrollAnchor }
  | { kind: "jump"; anchor: ScrollAnchor }
  | { kind: "end" };

// `messages` ascending by seq, as the timeline holds them: looked into, not gone through, as a
// long chat opens.
export function firstScroll(input: {
  dividerShown: boolean;
  anchor: ScrollAnchor | null;
  messages: readonly { seq: number }[];
  hasMoreBefore: boolean;
}): FirstScroll {
  const { anchor, messages } = input;
  if (input.dividerShown) return { kind: "divider" };
  if (anchor && holdsSeq(messages, anchor.seq)) return { kind: "anchor", anchor };
  if (anchor && messages.length > 0 && messages[0].seq > anchor.seq && input.hasMoreBefore)
    return { kind: "jump", anchor };
  return { kind: "end" };
}

// Whether `messages`, ascending by seq, hold `seq`.
function holdsSeq(messages: readonly { seq: number }[], seq: number): boolean {
  let low = 0;
  let high = messages.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if (messages[mid].seq < seq) low = mid + 1;
    else high = mid;
  }
  return low < messages.length && messages[low].seq === seq;
}

// The seq to mark read now, or null.
export function markReadSeq(input: {
  atBottom: boolean;
  visible: boolean;
  focused: boolean;
  lastLoadedSeq: number;
  lastReadSeq: number;
  sentSeq: number;
  markedUnreadPending: boolean;
}): number | null {
  if (!input.atBottom || !input.visible || !input.focused) return null;
  const seq = input.lastLoadedSeq;
  if (input.markedUnreadPending) return seq;
  if (seq <= input.lastReadSeq || seq <= input.sentSeq) return null;
  return seq;
}

export const estimatedItemPx = 64;

export function typingLine(
  names: readonly string[],
  text: (key: "chat.typingOne" | "chat.typingMany", params?: { name: string }) => string,
): string | null {
  if (names.length === 0) return null;
  return names.length === 1 ? text("chat.typingOne", { name: names[0] }) : text("chat.typingMany");
}

// Unread mentions of the person, oldest first. The messages are in seq order, so only those after
// the read line are looked at, from the end.
export function mentionSeqs(messages: readonly Message[], lastReadSeq: number, myId: Uuid): number[] {
  const seqs: number[] = [];
  for (let i = messages.length - 1; i >= 0 && messages[i].seq > lastReadSeq; i -= 1) {
    const m = messages[i];
    if (Array.isArray(m.mentions) && (m.mentions as unknown[]).includes(myId) && m.sender_id !== myId && !isDeleted(m))
      seqs.push(m.seq);
  }
  return seqs.reverse();
}

export const outboxHoldMs = 1500;
export const leavingMs = 260;

// A sending entry that left the outbox stays shown (by the time it left) until its message is
// in the timeline, the outbox lists it again, or the hold ran out, so nothing blinks.
export function heldOutbox(
  prev: readonly OutboxEntry[],
  next: readonly OutboxEntry[],
  messages: readonly Message[],
  held: ReadonlyMap<Uuid, { entry: OutboxEntry; since: number }>,
  now: number,
): Map<Uuid, { entry: OutboxEntry; since: number }> {
  const kept = new Map<Uuid, { entry: OutboxEntry; since: number }>();
  if (held.size === 0 && prev.length === 0) return kept;
  const arrived = new Set(messages.map((m) => m.client_msg_id));
  const listed = new Set(next.map((e) => e.client_msg_id));
  for (const [id, hold] of held) {
    if (now - hold.since < outboxHoldMs && !arrived.has(id) && !listed.has(id)) kept.set(id, hold);
  }
  for (const entry of prev) {
    const id = entry.client_msg_id;
    if (entry.state.kind === "sending" && !listed.has(id) && !arrived.has(id) && !kept.has(id))
      kept.set(id, { entry, since: now });
  }
  return kept;
}

// Messages deleted while shown collapse for a moment before they go; with reduced motion at once.
export function leavingMessages(
  shownBefore: ReadonlySet<Uuid>,
  messages: readonly Message[],
  leaving: ReadonlyMap<Uuid, number>,
  now: number,
  reducedMotion: boolean,
): Map<Uuid, number> {
  const next = new Map<Uuid, number>();
  if (reducedMotion) return next;
  for (const m of messages) {
    if (!isDeleted(m)) continue;
    const since = leaving.get(m.id) ?? (shownBefore.has(m.id) ? now : null);
    if (since !== null && now - since < leavingMs) next.set(m.id, since);
  }
  return next;
}
