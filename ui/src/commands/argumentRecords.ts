// The records the page sends inside a command's arguments, shaped as the native side reads
// them: snake_case keys; a key marked optional may be absent or null, and the native side then
// keeps its default.

import type { Uuid } from "./types";

// chat_save_draft: a chat's own draft, or a thread's, which carries its root and no reply.
export interface DraftArgument {
  text: string;
  reply_to_id: Uuid | null;
  reply_quote: string | null;
  thread_root_id?: Uuid | null;
}

// chat_change_settings: one setting of a chat, chosen by its kind. No time unmutes.
export type ChatSettingsChange =
  { kind: "mute"; until: string | null } | { kind: "sound"; name: string } | { kind: "mention_alerts"; on: boolean };

export type PermissionName = "send" | "add_members" | "edit_info" | "pin";
export type PermissionLevel = "everyone" | "admins";

// chat_update_moderation: a permission left out (or null) stays as it is; 0 seconds turns slow
// mode off.
export interface ModerationUpdate {
  permissions?: Partial<Record<PermissionName, PermissionLevel | null>> | null;
  slow_mode_seconds?: number | null;
}

export type PrivacyKey = "last_seen" | "photo" | "phone" | "find" | "messages";
export type PrivacyLevel = "everyone" | "contacts" | "nobody";

// set_privacy: only the levels that change.
export type PrivacyChange = Partial<Record<PrivacyKey, PrivacyLevel | null>>;

// chat_search: a message or file search on the server. The search knows no voice kind.
export interface SearchQuery {
  q: string;
  conversation_id?: Uuid | null;
  from?: Uuid | null;
  after?: string | null; // RFC 3339
  before?: string | null;
  kind?: "media" | "files" | "links" | null;
  newest?: boolean;
  offset?: number;
  limit?: number; // the server hands out at most 50
  facets?: boolean;
}

// chat_forward: the page picks the copy's client id, so a retried forward is not sent twice.
export interface ForwardItem {
  message_id: Uuid;
  client_msg_id: Uuid;
}

// channel_create
export interface NewChannel {
  title: string;
  public: boolean;
  topic?: string | null;
  admins_only?: boolean;
  allow_thread_replies?: boolean;
  member_ids?: Uuid[];
}

export type ReportReason =
  "spam" | "harassment" | "hate" | "violence" | "sexual" | "child_safety" | "illegal" | "other";

// report_preview and report_send. A reported message names no person.
export interface ReportDraft {
  conversation_id: Uuid;
  message_id: Uuid | null;
  user_id: Uuid | null;
  reason: ReportReason;
  comment: string | null;
  block: boolean;
}

// general_prefs answers it and set_general_prefs takes it whole.
export interface GeneralPrefs {
  open_at_login: boolean;
  start_hidden: boolean;
  tray: boolean;
}
