// Whole records for tests that care about a few of their fields.

import type { Channel, Moderation, OutboxEntry } from "../stores/chatRecords";

export const channelRecord = (change: Partial<Channel> = {}): Channel => ({
  space_id: null,
  visibility: "public",
  is_default: false,
  can_post: true,
  read_only: false,
  topic: null,
  ...change,
});

export const moderationRecord = (change: Partial<Moderation> = {}): Moderation => ({
  can_send: true,
  can_moderate: false,
  restricted_until: null,
  permissions: null,
  slow_mode_seconds: 0,
  next_send_at: null,
  ...change,
});

export const outboxRecord = (change: Partial<OutboxEntry> = {}): OutboxEntry => ({
  client_msg_id: "k1",
  conversation_id: "c1",
  body: "",
  reply_to_id: null,
  reply_quote: null,
  silent: false,
  no_preview: false,
  send_at: null,
  thread_root_id: null,
  also_in_chat: false,
  state: { kind: "sending" },
  attachment: null,
  attachments: [],
  sticker: null,
  ...change,
});
