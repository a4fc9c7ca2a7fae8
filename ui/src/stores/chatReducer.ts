// The chat store's reducer: one client event in, the next state out. It answers the same state
// object whenever the event changes nothing, so no view redraws for it.

import type { Uuid } from "../commands";
import type { Conversation, ConversationSummary, Message, OutboxEntry, ThreadSummary, User } from "./chatRecords";
import { type ChatState, type IdMap, type Timeline, typingHoldMs } from "./chatState";
import type { ClientEvent, ClientEventOf } from "./clientEvent";
import { drop, mapValues, put, withMember } from "./idMaps";
import { defaultSettings, listRow, textPool } from "./listRows";

export function reduceChat(state: ChatState, event: ClientEvent, now: number): ChatState {
  switch (event.kind) {
    case "connection": {
      const online = event.status === "offline" && state.online.size > 0 ? new Set<Uuid>() : state.online;
      if (state.status === event.status && online === state.online) return state;
      return { ...state, status: event.status, online };
    }
    case "conversations":
      return replaceList(state, event.items);
    case "conversation":
      return { ...state, conversations: put(state.conversations, event.item.id, listRow(event.item)) };
    case "conversation_removed":
      return removeChat(state, event.id);
    case "details":
      return storeDetails(state, event.conversation);
    case "messages":
      return mergeMessages(state, event);
    case "thread":
      return countNewReplies(state, event);
    case "pending":
      return replaceOutbox(state, event.conversation_id, event.items);
    case "upload_progress": {
      const uploads = put(state.uploads, event.client_msg_id, event.sent_bytes);
      return uploads === state.uploads ? state : { ...state, uploads };
    }
    case "cached": {
      let cached = state.cached;
      for (const id of event.attachment_ids) cached = withMember(cached, id, event.cached);
      const downloads = drop(state.downloads, event.attachment_ids);
      if (cached === state.cached && downloads === state.downloads) return state;
      return { ...state, cached, downloads };
    }
    case "download_progress": {
      const downloads = put(state.downloads, event.attachment_id, {
        received: event.received_bytes,
        total: event.total_bytes,
      });
      return { ...state, downloads };
    }
    case "read":
      return raiseReadMark(state, event);
    case "typing":
      return markTyping(state, event, now);
    case "presence":
      return applyPresence(state, event);
    case "online":
      return { ...state, online: new Set(event.user_ids) };
    case "draft_from_elsewhere": {
      // Thread drafts reach the thread panel through its own opening, not from here.
      if (event.thread_root_id !== null) return state;
      const held = state.draftsFromElsewhere.get(event.conversation_id);
      const draftsFromElsewhere = put(state.draftsFromElsewhere, event.conversation_id, {
        draft: event.draft,
        n: (held?.n ?? 0) + 1,
      });
      return { ...state, draftsFromElsewhere };
    }
    case "policy": {
      const { read_receipts, delete_window_seconds, delete_chats_for_everyone } = event;
      if (
        state.readReceipts === read_receipts &&
        state.deleteWindowSeconds === delete_window_seconds &&
        state.deleteChatsForEveryone === delete_chats_for_everyone
      ) {
        return state;
      }
      return {
        ...state,
        readReceipts: read_receipts,
        deleteWindowSeconds: delete_window_seconds,
        deleteChatsForEveryone: delete_chats_for_everyone,
      };
    }
    case "user_updated":
      return updateUser(state, event.user);
    case "folders":
      if (state.folders !== null && state.folders.version > event.list.version) return state;
      return { ...state, folders: event.list };
    case "stickers":
      return { ...state, stickers: event.mine };
    case "contacts":
      return { ...state, contacts: event.items };
    case "blocks":
      return { ...state, blocks: event.items };
    case "sticker_import":
      return { ...state, stickerImport: { done: event.done, total: event.total } };
    case "pins":
      return { ...state, pins: put(state.pins, event.conversation_id, event.items) };
    case "scheduled":
      return { ...state, scheduled: put(state.scheduled, event.conversation_id, event.items) };
    case "messages_hidden": {
      const ids = new Set(event.ids);
      return removeMessages(state, event.conversation_id, (m) => ids.has(m.id), false);
    }
    case "history_cleared":
      return removeMessages(state, event.conversation_id, (m) => m.seq <= event.cleared_seq, true);
    default:
      // spaces (not kept in this edition), limits, device_policy, thread and call kinds, and
      // kinds this page does not know.
      return state;
  }
}

function replaceList(state: ChatState, items: ConversationSummary[]): ChatState {
  const pool = textPool();
  const conversations = new Map<Uuid, ConversationSummary>();
  for (const item of items) conversations.set(item.id, listRow(item, pool));
  // An emptied saved-messages chat may be missing from the server's list; it stays.
  for (const [id, held] of state.conversations) {
    if (held.kind === "saved" && !conversations.has(id) && held.cleared_seq >= held.last_seq) {
      conversations.set(id, held);
    }
  }
  return { ...state, conversations, listLoaded: true };
}

function removeChat(state: ChatState, id: Uuid): ChatState {
  const held = state.conversations.get(id);
  if (held?.kind === "saved") {
    const { last_message: _message, last_message_at: _at, ...kept } = held;
    const emptied: ConversationSummary = {
      ...kept,
      last_read_seq: held.last_seq,
      unread_count: 0,
      cleared_seq: Math.max(held.cleared_seq, held.last_seq),
      settings: { ...held.settings, marked_unread: false },
    };
    return { ...state, conversations: put(state.conversations, id, emptied) };
  }
  const next = {
    ...state,
    conversations: drop(state.conversations, [id]),
    details: drop(state.details, [id]),
    timelines: drop(state.timelines, [id]),
    pending: drop(state.pending, [id]),
    typing: drop(state.typing, [id]),
    pins: drop(state.pins, [id]),
  };
  const unchanged =
    next.conversations === state.conversations &&
    next.details === state.details &&
    next.timelines === state.timelines &&
    next.pending === state.pending &&
    next.typing === state.typing &&
    next.pins === state.pins;
  return unchanged ? state : next;
}

function storeDetails(state: ChatState, details: Conversation): ChatState {
  const conversations =
    details.kind === "saved" && !state.conversations.has(details.id)
      ? put(state.conversations, details.id, savedSummaryFromDetails(details))
      : state.conversations;
  return { ...state, details: put(state.details, details.id, details), conversations };
}

// The list row for a saved-messages chat known so far only from its details.
export function savedSummaryFromDetails(details: Conversation): ConversationSummary {
  return {
    id: details.id,
    kind: "saved",
    ...(details.encrypted ? { encrypted: true } : {}),
    last_seq: details.last_seq,
    last_read_seq: details.last_seq,
    unread_count: 0,
    muted: false,
    settings: defaultSettings,
    scheduled_count: 0,
    member_count: details.member_count,
    ...(details.photo ? { photo: details.photo } : {}),
    cleared_seq: Math.max(details.cleared_seq, details.last_seq),
  };
}

// Ascending by seq with one message per seq; a later message of the same seq wins. `held` is
// already in that order (it came from here), so a page is merged in one pass over both, and a
// page wholly before or after what is held is only joined on: a long chat is paged through many
// times.
export function mergeBySeq(held: readonly Message[], incoming: readonly Message[]): Message[] {
  const page = inSeqOrder(incoming);
  if (held.length === 0) return [...page];
  if (page.length === 0) return [...held];
  if (page[0].seq > held[held.length - 1].seq) return held.concat(page);
  if (page[page.length - 1].seq < held[0].seq) return page.concat(held);
  const merged: Message[] = [];
  let h = 0;
  let p = 0;
  while (h < held.length || p < page.length) {
    const older = h < held.length && (p === page.length || held[h].seq < page[p].seq);
    if (older) merged.push(held[h++]);
    else {
      if (h < held.length && held[h].seq === page[p].seq) h += 1;
      merged.push(page[p++]);
    }
  }
  return merged;
}

// Ascending by seq with one message per seq, the later of the same seq winning; as it stands
// when it already is (a page mostly comes in order).
function inSeqOrder(messages: readonly Message[]): readonly Message[] {
  let ordered = true;
  for (let i = 1; i < messages.length && ordered; i += 1) ordered = messages[i - 1].seq < messages[i].seq;
  if (ordered) return messages;
  const bySeq = new Map<number, Message>();
  for (const message of messages) bySeq.set(message.seq, message);
  return [...bySeq.values()].sort((a, b) => a.seq - b.seq);
}

function mergeMessages(state: ChatState, event: ClientEventOf<"messages">): ChatState {
  const held = state.timelines.get(event.conversation_id);
  const messages = event.reset || !held ? mergeBySeq([], event.messages) : mergeBySeq(held.messages, event.messages);
  const timeline: Timeline = {
    messages,
    hasMoreBefore: event.has_more_before,
    hasMoreAfter: event.has_more_after,
  };
  // Whoever sent a message has stopped typing it.
  const marks = state.typing.get(event.conversation_id);
  const typing = marks
    ? withMarks(
        state.typing,
        event.conversation_id,
        drop(
          marks,
          event.messages.map((m) => m.sender_id),
        ),
      )
    : state.typing;
  return { ...state, timelines: put(state.timelines, event.conversation_id, timeline), typing };
}

function withMarks<T>(typing: IdMap<IdMap<T>>, chatId: Uuid, marks: IdMap<T>): IdMap<IdMap<T>> {
  if (typing.get(chatId) === marks) return typing;
  return marks.size === 0 ? drop(typing, [chatId]) : put(typing, chatId, marks);
}

function replaceOutbox(state: ChatState, chatId: Uuid, items: OutboxEntry[]): ChatState {
  const staying = new Set(items.map((entry) => entry.client_msg_id));
  const left = (state.pending.get(chatId) ?? []).map((entry) => entry.client_msg_id).filter((id) => !staying.has(id));
  return {
    ...state,
    pending: put(state.pending, chatId, items),
    uploads: drop(state.uploads, left),
  };
}

function raiseReadMark(state: ChatState, event: ClientEventOf<"read">): ChatState {
  const details = state.details.get(event.conversation_id);
  if (!details) return state;
  let changed = false;
  const members = details.members.map((member) => {
    if (member.user.id !== event.user_id || member.last_read_seq >= event.seq) return member;
    changed = true;
    return { ...member, last_read_seq: event.seq };
  });
  if (!changed) return state;
  return { ...state, details: put(state.details, details.id, { ...details, members }) };
}

function markTyping(state: ChatState, event: ClientEventOf<"typing">, now: number): ChatState {
  const marks = state.typing.get(event.conversation_id) ?? new Map();
  const next =
    event.action === "cancel"
      ? drop(marks, [event.user_id])
      : put(marks, event.user_id, {
          action: event.action === "other" ? "typing" : event.action,
          until: now + typingHoldMs,
        });
  const typing = withMarks(state.typing, event.conversation_id, next);
  return typing === state.typing ? state : { ...state, typing };
}

function applyPresence(state: ChatState, event: ClientEventOf<"presence">): ChatState {
  const online = withMember(state.online, event.user_id, event.online);
  if (event.online) return online === state.online ? state : { ...state, online };
  const lastSeenAt =
    event.last_seen_at === null
      ? drop(state.lastSeenAt, [event.user_id])
      : put(state.lastSeenAt, event.user_id, event.last_seen_at);
  const lastSeen = event.last_seen === null ? state.lastSeen : put(state.lastSeen, event.user_id, event.last_seen);
  if (online === state.online && lastSeenAt === state.lastSeenAt && lastSeen === state.lastSeen) {
    return state;
  }
  return { ...state, online, lastSeenAt, lastSeen };
}

// The fields of a person that change everywhere the page shows them; the rest of each held
// record stays.
function updateUser(state: ChatState, user: User): ChatState {
  const patch = (held: User): User => ({
    ...held,
    username: user.username,
    display_name: user.display_name,
    status: user.status ?? null,
    photo: user.photo ?? null,
    custom_status: user.custom_status ?? null,
  });
  const conversations = mapValues(state.conversations, (summary) =>
    summary.other_user?.id === user.id ? { ...summary, other_user: patch(summary.other_user) } : summary,
  );
  const details = mapValues(state.details, (conversation) => {
    if (!conversation.members.some((member) => member.user.id === user.id)) return conversation;
    const members = conversation.members.map((member) =>
      member.user.id === user.id ? { ...member, user: patch(member.user) } : member,
    );
    return { ...conversation, members };
  });
  const known = state.people.get(user.id);
  const people = put(state.people, user.id, known ? patch(known) : user);
  return { ...state, conversations, details, people };
}

function removeMessages(
  state: ChatState,
  chatId: Uuid,
  gone: (message: Message) => boolean,
  clearsHistory: boolean,
): ChatState {
  let timelines = state.timelines;
  const timeline = state.timelines.get(chatId);
  if (timeline) {
    const messages = timeline.messages.filter((message) => !gone(message));
    if (messages.length !== timeline.messages.length) {
      // Nothing older is left to load once clearing took the whole timeline.
      const hasMoreBefore = clearsHistory && messages.length === 0 ? false : timeline.hasMoreBefore;
      timelines = put(timelines, chatId, { ...timeline, messages, hasMoreBefore });
    }
  }
  let pins = state.pins;
  const pinned = state.pins.get(chatId);
  if (pinned) {
    const kept = pinned.filter((message) => !gone(message));
    if (kept.length !== pinned.length) pins = put(pins, chatId, kept);
  }
  if (timelines === state.timelines && pins === state.pins) return state;
  return { ...state, timelines, pins };
}

// New replies of an open thread count on its root in the chat's timeline at once: the root's
// own record follows later, if at all. Replies at or below the root's last counted one are
// already counted, so no reply counts twice.
function countNewReplies(state: ChatState, event: ClientEventOf<"thread">): ChatState {
  const timeline = state.timelines.get(event.conversation_id);
  if (!timeline || event.messages.length === 0) return state;
  const at = timeline.messages.findIndex((message) => message.id === event.root.id);
  if (at < 0) return state;
  const root = timeline.messages[at];
  const held = root.thread ?? null;
  const known = held?.last_reply_seq ?? 0;
  const fresh = event.messages.filter((reply) => reply.seq > known && !reply.deleted_at);
  if (fresh.length === 0) return state;
  const newest = fresh.reduce((a, b) => (b.seq > a.seq ? b : a));
  const repliers = [...new Set([...[...fresh].reverse().map((reply) => reply.sender_id), ...(held?.repliers ?? [])])];
  const thread: ThreadSummary = {
    ...(held ?? { following: false, last_read_seq: null }),
    reply_count: (held?.reply_count ?? 0) + fresh.length,
    last_reply_seq: newest.seq,
    last_reply_at: typeof newest.created_at === "string" ? newest.created_at : (held?.last_reply_at ?? null),
    repliers,
  };
  const messages = [...timeline.messages];
  messages[at] = { ...root, thread };
  return { ...state, timelines: put(state.timelines, event.conversation_id, { ...timeline, messages }) };
}
