// Reads of the chat store that several views share.

import type { Uuid } from "../commands";
import type { Conversation, ConversationSummary, Message, OutboxEntry, User } from "./chatRecords";
import type { ChatState, IdMap, TypingAction } from "./chatState";

const unpinned = Number.MAX_SAFE_INTEGER; // 2^53 - 1

// A chat's member count: its details', renewed by every member change, else its list row's,
// which waits for the next list refresh.
export function memberCount(
  summary: Pick<ConversationSummary, "member_count">,
  details: Pick<Conversation, "member_count" | "members"> | undefined,
): number {
  if (!details) return summary.member_count;
  return details.member_count || details.members.length;
}

// The creation time inside a version-7 id (its first 48 bits, milliseconds); 0 for other ids.
export function uuidV7Millis(id: string): number {
  const hex = id.replace(/-/g, "");
  if (!/^[0-9a-f]{32}$/i.test(hex) || hex[12] !== "7") return 0;
  return parseInt(hex.slice(0, 12), 16);
}

function readRecency(summary: Pick<ConversationSummary, "id" | "last_message_at">): number {
  if (summary.last_message_at) {
    const millis = Date.parse(summary.last_message_at);
    if (!Number.isNaN(millis)) return millis;
  }
  return uuidV7Millis(summary.id);
}

// Read once per row: a sort of a thousand chats asks for it some 17,000 times, and reading the
// date was most of its cost. The store never changes a row in place, it puts a new one.
const recencies = new WeakMap<ConversationSummary, number>();

// A chat's place in time, newest highest: its last message's, else the time inside its id.
export function recency(summary: ConversationSummary): number {
  let known = recencies.get(summary);
  if (known === undefined) {
    known = readRecency(summary);
    recencies.set(summary, known);
  }
  return known;
}

// Pinned chats by their position, then the saved-messages chat, then the newest first, then by id.
export function compareChats(a: ConversationSummary, b: ConversationSummary): number {
  const pinA = a.settings?.pinned_position ?? unpinned;
  const pinB = b.settings?.pinned_position ?? unpinned;
  if (pinA !== pinB) return pinA - pinB;
  const savedA = a.kind === "saved" ? 0 : 1;
  const savedB = b.kind === "saved" ? 0 : 1;
  if (savedA !== savedB) return savedA - savedB;
  const newer = recency(b) - recency(a);
  if (newer !== 0) return newer;
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

export function orderedChats(conversations: IdMap<ConversationSummary>): ConversationSummary[] {
  return [...conversations.values()].sort(compareChats);
}

export function chatName(
  summary: Pick<ConversationSummary, "kind" | "title" | "other_user">,
  text: (key: "chat.saved" | "chat.unnamed") => string,
): string {
  if (summary.kind === "saved") return text("chat.saved");
  if (summary.title) return summary.title;
  if (summary.other_user?.display_name) return summary.other_user.display_name;
  return text("chat.unnamed");
}

// A mark counts until its time is up; nothing removes it on a timer.
export function typingPeople(
  state: Pick<ChatState, "typing">,
  chatId: Uuid,
  myId: Uuid,
  now: number,
): Array<{ userId: Uuid; action: TypingAction }> {
  const marks = state.typing.get(chatId);
  if (!marks) return [];
  const people: Array<{ userId: Uuid; action: TypingAction }> = [];
  for (const [userId, mark] of marks) {
    if (userId !== myId && mark.until > now) people.push({ userId, action: mark.action });
  }
  return people;
}

// The same people by their display names (from the user index), empty for one not known yet.
export function typingNames(
  state: Pick<ChatState, "typing">,
  users: IdMap<User>,
  chatId: Uuid,
  myId: Uuid,
  now: number,
): Array<{ name: string; action: TypingAction }> {
  return typingPeople(state, chatId, myId, now).map((mark) => ({
    name: users.get(mark.userId)?.display_name ?? "",
    action: mark.action,
  }));
}

export function readByAll(state: Pick<ChatState, "details">, chatId: Uuid, seq: number, myId: Uuid): boolean {
  const others = state.details.get(chatId)?.members.filter((member) => member.user.id !== myId);
  if (!others || others.length === 0) return false;
  return others.every((member) => member.last_read_seq >= seq);
}

export function uploadedBytes(entry: OutboxEntry, uploads: IdMap<number>): number {
  const own =
    entry.attachments.length > 0
      ? entry.attachments.reduce((sum, attachment) => sum + attachment.sent_bytes, 0)
      : (entry.attachment?.sent_bytes ?? 0);
  return Math.max(own, uploads.get(entry.client_msg_id) ?? 0);
}

type UserSources = Pick<ChatState, "conversations" | "details" | "people">;

function buildUserIndex({ conversations, details, people }: UserSources): IdMap<User> {
  const index = new Map<Uuid, User>();
  for (const conversation of details.values()) {
    for (const member of conversation.members) index.set(member.user.id, member.user);
  }
  for (const summary of conversations.values()) {
    if (summary.other_user) index.set(summary.other_user.id, summary.other_user);
  }
  for (const [id, user] of people) index.set(id, { ...index.get(id), ...user });
  return index;
}

let cachedFrom: UserSources | null = null;
let cachedIndex: IdMap<User> = new Map();

// Rebuilt only when one of its three sources changed.
export function userIndex(state: UserSources): IdMap<User> {
  if (
    cachedFrom === null ||
    cachedFrom.conversations !== state.conversations ||
    cachedFrom.details !== state.details ||
    cachedFrom.people !== state.people
  ) {
    cachedFrom = {
      conversations: state.conversations,
      details: state.details,
      people: state.people,
    };
    cachedIndex = buildUserIndex(state);
  }
  return cachedIndex;
}

// Each loaded timeline's messages by id, built once per list: the store puts a new list when
// the timeline changes, so the index of an unchanged one is found again at once.
const messageIndexes = new WeakMap<readonly Message[], Map<Uuid, Message>>();

// A loaded message of the chat's timeline by its id, or null.
export function loadedMessage(state: Pick<ChatState, "timelines">, chatId: Uuid, id: Uuid): Message | null {
  const messages = state.timelines.get(chatId)?.messages;
  return messages ? messageById(messages, id) : null;
}

// The message of a timeline's list with this id, or null.
export function messageById(messages: readonly Message[], id: Uuid): Message | null {
  let index = messageIndexes.get(messages);
  if (!index) {
    index = new Map(messages.map((message) => [message.id, message]));
    messageIndexes.set(messages, index);
  }
  return index.get(id) ?? null;
}
