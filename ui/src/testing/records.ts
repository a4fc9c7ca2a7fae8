// Whole records for tests that care about a few of their fields.

import type { Channel, Moderation } from "../stores/chatRecords";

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
