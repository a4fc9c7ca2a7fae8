// The chat records as the native side writes them into client events. Ids are UUID texts, seqs
// integers, times RFC 3339 texts; an absent optional value is null, except in a list row, which
// leaves out its absent values (and its last message's).

import type { Uuid } from "../commands";

export type Time = string;
export type LastSeenBucket = "recently" | "within_week" | "within_month" | "long_ago" | "never";

export interface Photo {
  id: Uuid;
  updated_at?: Time | null;
}

export interface CustomStatus {
  emoji: string | null;
  text: string | null;
  expires_at: Time | null;
}

export interface User {
  id: Uuid;
  username: string;
  display_name: string;
  status?: "active" | "disabled" | null;
  last_seen?: LastSeenBucket | null;
  last_seen_at?: Time | null;
  photo?: Photo | null;
  custom_status?: CustomStatus | null;
  phone?: string | null;
  deleted?: boolean;
}

export interface Draft {
  thread_root_id: Uuid | null;
  text: string;
  reply_to_id: Uuid | null;
  reply_quote: string | null;
  updated_at?: Time;
}

export interface ChatSettings {
  muted_until: Time | null;
  sound: string;
  mention_alerts: boolean;
  pinned_at: Time | null;
  pinned_position: number | null;
  archived_at: Time | null;
  marked_unread: boolean;
}

export interface Attachment {
  id: Uuid;
  kind: "file" | "voice";
  filename: string;
  content_type: string;
  size_bytes: number;
  duration_ms: number | null;
  status: string;
  encrypted: boolean;
  has_thumb: boolean;
  width: number | null;
  height: number | null;
  rejected_reason?: string | null;
  preview?: string | null;
}

// The server's preview of the message a reply answers.
export interface ReplyPreview {
  id: Uuid;
  seq: number;
  sender_id: Uuid;
  kind: string;
  snippet: string | null;
  deleted: boolean;
}

export interface Reaction {
  emoji: string;
  count: number;
  user_ids: Uuid[];
}

export interface Poll {
  question: string;
  options: Array<{ text: string; voters: Uuid[] }>;
  multi: boolean;
  my_choices: number[];
  voters: number;
}

export interface ThreadSummary {
  reply_count: number;
  last_reply_at: Time | null;
  last_reply_seq: number;
  repliers: Uuid[];
  following: boolean;
  last_read_seq: number | null;
}

// The page reads a sticker's fields one by one (stickerMessage.ts): a record missing one still
// shows by what it has.
export interface MessageSticker {
  id?: Uuid;
  format?: string;
  emoji?: string | null;
  pack_id?: Uuid | null;
}

export interface LinkPreview {
  id: Uuid;
  url: string;
  title?: string | null;
  description?: string | null;
  site_name?: string | null;
  has_image?: boolean;
  image_width?: number | null;
  image_height?: number | null;
  image_preview?: string | null;
}

export interface ForwardedFrom {
  sender_id: Uuid;
  message_id?: Uuid | null;
  sent_at?: Time | null;
}

// A message's record as the native side writes it (its 31 keys; `poll` only when there is one).
export interface Message {
  id: Uuid;
  conversation_id: Uuid;
  seq: number;
  rev?: number;
  sender_id: Uuid;
  client_msg_id: Uuid | null;
  kind: string;
  // The text, or for a system message the JSON text of its event (read by the bubble's system
  // line); null for a file without a caption.
  body: string | null;
  reply_to_id?: Uuid | null;
  reply_to?: ReplyPreview | null;
  reply_quote?: string | null;
  forwarded_from?: ForwardedFrom | null;
  silent?: boolean;
  reactions?: Reaction[];
  poll?: Poll | null;
  pinned_at?: Time | null;
  pinned_by?: Uuid | null;
  mentions?: Uuid[];
  edited_at?: Time | null;
  deleted_at?: Time | null;
  deleted_by?: Uuid | null;
  created_at?: Time;
  editable_until?: Time | null;
  thread_root_id: Uuid | null;
  also_in_chat?: boolean;
  thread?: ThreadSummary | null;
  attachment?: Attachment | null;
  attachments?: Attachment[];
  links?: string[];
  link_preview?: LinkPreview | null;
  sticker?: MessageSticker | null;
}

// What the person may do in a chat, as the server tells it.
export interface Moderation {
  can_send: boolean;
  can_moderate: boolean;
  is_owner?: boolean;
  restricted_until: Time | null;
  permissions: {
    send: "everyone" | "admins";
    add_members?: "everyone" | "admins";
    edit_info?: "everyone" | "admins";
    pin?: "everyone" | "admins";
  } | null;
  slow_mode_seconds: number;
  next_send_at: Time | null;
}

export interface Channel {
  space_id: Uuid | null;
  visibility: "public" | "private";
  is_default: boolean;
  can_post: boolean;
  read_only: boolean;
  topic: string | null;
}

// A list row's last message: of a message's record, what the row shows of it (its preview and
// sender), without its absent values. A whole message is one too. The native side writes its id
// and seq as well, which the list never reads and does not keep.
export type RowMessage = Pick<Message, "sender_id" | "kind"> &
  Partial<Pick<Message, "body" | "poll" | "deleted_at" | "deleted_by" | "attachment" | "attachments" | "sticker">>;

export interface ConversationSummary {
  id: Uuid;
  kind: "dm" | "group" | "saved" | "channel" | "other";
  encrypted?: boolean;
  title?: string;
  other_user?: User;
  last_seq: number;
  last_read_seq: number;
  // The native side also writes `last_rev`, which the page never reads.
  unread_count: number;
  muted: boolean;
  settings: ChatSettings;
  draft?: Draft;
  scheduled_count: number;
  last_message?: RowMessage;
  last_message_at?: Time;
  member_count: number;
  large?: boolean;
  channel?: Channel;
  photo?: Photo;
  cleared_seq: number;
  moderation?: Moderation;
  request?: { by_user_id: Uuid };
}

export interface Member {
  user: User;
  role: "owner" | "member";
  admin: boolean;
  last_read_seq: number;
  restricted_until: Time | null;
}

export interface Conversation {
  id: Uuid;
  kind: ConversationSummary["kind"];
  encrypted: boolean;
  title: string | null;
  created_by: Uuid | null;
  last_seq: number;
  last_rev: number;
  created_at: Time;
  members: Member[];
  member_count: number;
  large: boolean;
  channel: Channel | null;
  photo: Photo | null;
  cleared_seq: number;
  moderation: Moderation | null;
  request: { by_user_id: Uuid } | null;
}

export interface OutboxAttachment {
  kind: "file" | "voice";
  filename: string;
  content_type: string;
  size_bytes: number;
  duration_ms: number | null;
  sent_bytes: number;
}

// A sticker's record as the native side writes it, in a pack and on an outbox entry.
export interface StickerRecord {
  id: Uuid;
  pack_id: Uuid;
  emoji: string;
  format: "static" | "webp_anim" | "lottie" | "webm";
  content_type: string;
  width: number;
  height: number;
  size_bytes: number;
  sha256: string;
}

export interface OutboxEntry {
  client_msg_id: Uuid;
  conversation_id: Uuid;
  body: string;
  reply_to_id: Uuid | null;
  reply_quote: string | null;
  silent: boolean;
  no_preview: boolean;
  send_at: Time | null;
  thread_root_id: Uuid | null;
  also_in_chat: boolean;
  state: { kind: "sending" | "uploading" | "waiting" } | { kind: "failed"; code: string };
  attachment: OutboxAttachment | null;
  attachments: OutboxAttachment[];
  sticker: StickerRecord | null;
}

export interface ScheduledMessage {
  id: Uuid;
  conversation_id: Uuid;
  client_msg_id: Uuid;
  kind: string;
  body: string | null;
  reply_to_id: Uuid | null;
  reply_quote: string | null;
  attachments: Attachment[];
  silent: boolean;
  link_preview: boolean;
  send_at: Time;
  // Held back while its files upload.
  hold: boolean;
  status: "pending" | "failed" | "sent" | "cancelled" | "unknown";
  failure_code: string | null;
  // The message it became, once sent.
  message_id: Uuid | null;
  created_at: Time;
  updated_at: Time;
  thread_root_id: Uuid | null;
}

export interface Folder {
  id: Uuid;
  name: string;
  icon: string;
  position: number;
  include_types: string[];
  include_spaces: Uuid[];
  include_chat_ids: Uuid[];
  exclude_chat_ids: Uuid[];
  pinned_chat_ids: Uuid[];
  exclude_muted: boolean;
  exclude_read: boolean;
  exclude_archived: boolean;
}

// What a folder is made or changed with: everything but its id, place and pinned chats.
export type FolderDef = Omit<Folder, "id" | "position" | "pinned_chat_ids">;

export interface FolderList {
  version: number;
  folders: Folder[];
}

export interface StickerPack {
  id: Uuid;
  owner_id: Uuid;
  title: string;
  visibility: "shared" | "private";
  company: boolean;
  source: string;
  sticker_count: number;
  stickers: StickerRecord[];
  created_at: Time;
  updated_at: Time;
}

export interface MyStickers {
  // Pack ids in the person's picker order.
  picker: Uuid[];
  packs: StickerPack[];
}

export interface Contact {
  user: User;
  source: "added" | "chat";
  added_at?: Time;
}

export interface BlockedPerson {
  user: User;
  blocked_at: Time;
}

export interface SpaceMember {
  user: User;
  role: string;
  joined_at: Time | null;
}

export interface Space {
  id: Uuid;
  name: string;
  description: string | null;
  // Shown when there is no photo.
  icon: string | null;
  visibility: string;
  // Everyone belongs to it; nobody can leave it.
  is_company: boolean;
  member_count: number;
  created_at: Time;
  // Set: read only.
  archived_at: Time | null;
  // Null: the person is not a member.
  my_role: string | null;
  channel_count: number;
  managers: SpaceMember[] | null;
  photo: Photo | null;
}

// One channel of a space as the channel list shows it.
export interface ChannelCard {
  // The channel's conversation id.
  id: Uuid;
  title: string;
  member_count: number;
  large: boolean;
  joined: boolean;
  last_message_at: Time | null;
  channel: Channel;
  photo: Photo | null;
}

export interface CallParticipant {
  user_id: Uuid;
  state: string;
  ringing_at: Time | null;
}

// A call as the server tells it; the native side passes the record through, so only its id and
// status are sure to be there.
export interface Call {
  id: Uuid;
  status: "ringing" | "active" | "ended";
  conversation_id?: Uuid;
  video?: boolean;
  group?: boolean;
  started_by?: Uuid;
  result?: string | null;
  end_reason?: string | null;
  answered_at?: Time | null;
  joined_count?: number;
  // 0: no limit shown.
  max_participants?: number;
  participants?: CallParticipant[];
}

// A call's media keys: one frame key per participant identity, as base64 text of its bytes.
export interface CallKeys {
  call_id: Uuid;
  epoch: number;
  // The index under which every key of this set is installed.
  key_index: number;
  keys: Array<{ identity: string; key: string }>;
}
