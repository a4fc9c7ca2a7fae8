// The list's own row of a chat, made once when a row arrives: what the page reads of the native
// side's row and no more, with what most rows share held once. A list of 10,000 chats is held
// for as long as the page runs, so every object and text a row keeps counts 10,000 times.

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

// A value the row does not hold stays left out, as the native side writes it.
export function listRow(item: ConversationSummary, pool: TextPool = textPool()): ConversationSummary {
  const row: ConversationSummary = {
    id: item.id,
    kind: pool(item.kind) as ConversationSummary["kind"],
    last_seq: item.last_seq,
    last_read_seq: item.last_read_seq,
    unread_count: item.unread_count,
    muted: item.muted,
    settings: settingsOf(item.settings),
    scheduled_count: item.scheduled_count,
    member_count: item.member_count,
    cleared_seq: item.cleared_seq,
  };
  if (item.encrypted !== undefined) row.encrypted = item.encrypted;
  if (item.title !== undefined) row.title = item.title;
  if (item.other_user !== undefined) row.other_user = item.other_user;
  if (item.draft !== undefined) row.draft = item.draft;
  if (item.last_message) row.last_message = rowMessage(item.last_message, pool);
  if (item.last_message_at !== undefined) row.last_message_at = item.last_message_at;
  if (item.large !== undefined) row.large = item.large;
  if (item.channel !== undefined) row.channel = item.channel;
  if (item.photo !== undefined) row.photo = item.photo;
  if (item.moderation !== undefined) row.moderation = item.moderation;
  if (item.request !== undefined) row.request = item.request;
  return row;
}
