// The list's own row of a chat, made once when a row arrives: of its last message only what the
// row shows, and what most rows share held once. A list of 10,000 chats is held for as long as
// the page runs, so every object and text a row keeps counts 10,000 times.

import type { ChatSettings, ConversationSummary, RowMessage } from "./chatRecords";

// The settings of a chat nobody changed anything of, which most chats are: one object for all.
export const defaultSettings: ChatSettings = Object.freeze({
  muted_until: null,
  sound: "default",
  mention_alerts: true,
  pinned_at: null,
  pinned_position: null,
  archived_at: null,
  marked_unread: false,
});

function settingsOf(settings: ChatSettings): ChatSettings {
  if (
    settings &&
    settings.muted_until === null &&
    settings.sound === "default" &&
    settings.mention_alerts === true &&
    settings.pinned_at === null &&
    settings.pinned_position === null &&
    settings.archived_at === null &&
    settings.marked_unread === false
  ) {
    return defaultSettings;
  }
  return settings;
}

// Answers the first of equal texts it was given, so that a text many rows of one list repeat (a
// kind, a sender's id) is kept once instead of once per row as read.
export type TextPool = (text: string) => string;

export function textPool(): TextPool {
  const held = new Map<string, string>();
  return (text) => {
    const known = held.get(text);
    if (known !== undefined) return known;
    held.set(text, text);
    return text;
  };
}

// A null or an empty list reads as absent wherever a preview looks (a whole message, as some
// callers give, has them), so it is left out too.
function rowMessage(message: RowMessage, pool: TextPool): RowMessage {
  const kept: RowMessage = { sender_id: pool(message.sender_id), kind: pool(message.kind) };
  if (message.body != null) kept.body = message.body;
  if (message.poll != null) kept.poll = message.poll;
  if (message.deleted_at != null) kept.deleted_at = message.deleted_at;
  if (message.deleted_by != null) kept.deleted_by = message.deleted_by;
  if (message.attachment != null) kept.attachment = message.attachment;
  if (message.attachments != null && message.attachments.length > 0) kept.attachments = message.attachments;
  if (message.sticker != null) kept.sticker = message.sticker;
  return kept;
}

// The row is the event's own, read for the chat store alone, so it is made the list's row where
// it is: a copy would leave every row as read behind it for the engine to collect, which at
// 10,000 chats is about as much again as the list itself. Doing it again changes nothing.
export function listRow(item: ConversationSummary, pool: TextPool = textPool()): ConversationSummary {
  item.kind = pool(item.kind) as ConversationSummary["kind"];
  item.settings = settingsOf(item.settings);
  if (item.last_message) item.last_message = rowMessage(item.last_message, pool);
  return item;
}
