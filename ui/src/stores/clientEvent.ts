// The payload of "qz://chat": one change of the chat state, tagged by `kind`. Every field of a
// kind is always written; absent values are null and empty lists [].

import type { Uuid } from "../commands";
import type {
  BlockedPerson,
  Call,
  CallKeys,
  Contact,
  Conversation,
  ConversationSummary,
  Draft,
  FolderList,
  LastSeenBucket,
  Message,
  MyStickers,
  OutboxEntry,
  ScheduledMessage,
  Space,
  Time,
  User,
} from "./chatRecords";

export type ConnectionStatus = "connecting" | "online" | "offline";
export type TypingEventAction = "typing" | "recording_voice" | "uploading" | "cancel" | "other";

// Call records belong to the call controller; the chat stores pass them by.
type CallRecord = Call | null;

interface Kinds {
  connection: { status: ConnectionStatus };
  conversations: { items: ConversationSummary[] };
  conversation: { item: ConversationSummary };
  conversation_removed: { id: Uuid };
  messages_hidden: { conversation_id: Uuid; ids: Uuid[] };
  history_cleared: { conversation_id: Uuid; cleared_seq: number };
  details: { conversation: Conversation };
  messages: {
    conversation_id: Uuid;
    messages: Message[];
    reset: boolean;
    has_more_before: boolean;
    has_more_after: boolean;
  };
  pending: { conversation_id: Uuid; items: OutboxEntry[] };
  read: { conversation_id: Uuid; user_id: Uuid; seq: number };
  typing: { conversation_id: Uuid; user_id: Uuid; action: TypingEventAction };
  presence: {
    user_id: Uuid;
    online: boolean;
    last_seen_at: Time | null;
    last_seen: LastSeenBucket | null;
  };
  online: { user_ids: Uuid[] };
  draft_from_elsewhere: { conversation_id: Uuid; thread_root_id: Uuid | null; draft: Draft | null };
  thread: {
    conversation_id: Uuid;
    root: Message;
    messages: Message[];
    reset: boolean;
    has_more_before: boolean;
    has_more_after: boolean;
    following: boolean;
    last_read_seq: number;
  };
  thread_state: {
    conversation_id: Uuid;
    root_id: Uuid;
    following: boolean | null;
    last_read_seq: number | null;
  };
  new_message: {
    conversation_id: Uuid;
    open: boolean;
    direct: boolean;
    mentions_me: boolean;
    thread_root_id: Uuid | null;
    silent: boolean;
    sound: string;
  };
  upload_progress: { conversation_id: Uuid; client_msg_id: Uuid; sent_bytes: number };
  download_progress: { attachment_id: Uuid; received_bytes: number; total_bytes: number | null };
  pins: { conversation_id: Uuid; items: Message[] };
  scheduled: { conversation_id: Uuid; items: ScheduledMessage[] };
  scheduled_failed: { conversation_id: Uuid; code: string | null };
  policy: {
    read_receipts: boolean;
    calls: boolean;
    video_calls: boolean;
    delete_window_seconds: number;
    delete_chats_for_everyone: boolean;
    desktop_min_version: string | null;
    call_max_participants: number;
  };
  device_policy: {
    app_lock_required: boolean;
    push_preview_max: "none" | "name" | "full";
    save_to_device: boolean;
    screenshots_blocked: boolean;
  };
  limits: { edit_window_seconds: number | null };
  user_updated: { user: User };
  username_changed: { username: string; previous_username: string; by_admin: boolean };
  folders: { list: FolderList };
  contacts: { items: Contact[] };
  blocks: { items: BlockedPerson[] };
  stickers: { mine: MyStickers };
  sticker_import: { done: number; total: number };
  spaces: { items: Space[] };
  encryption_held: { conversation_id: Uuid; code: string };
  encryption_lost: { code: string };
  computer_added: { device_id: Uuid };
  call_incoming: { call: CallRecord; ring: boolean };
  call_updated: { call: CallRecord; reason: string | null; device_id: Uuid | null };
  call_ended: { call: CallRecord };
  call_keys: { keys: CallKeys };
  group_call_started: {
    call: CallRecord;
    ring: boolean;
    joined_count: number;
    started_by: Uuid | null;
    device_id: Uuid | null;
    by_me: boolean;
  };
  group_call_updated: {
    call: CallRecord;
    joined_count: number;
    reason: string;
    user_id: Uuid | null;
    device_id: Uuid | null;
    by: Uuid | null;
    sources: Array<"microphone" | "camera" | "screen_share">;
    about_me: boolean;
    this_device: boolean;
  };
  group_call_ended: { call: CallRecord; joined_count: number };
  cached: { attachment_ids: Uuid[]; cached: boolean };
}

export type ClientEventKind = keyof Kinds;
export type ClientEventOf<K extends ClientEventKind> = { kind: K } & Kinds[K];
export type ClientEvent = { [K in ClientEventKind]: ClientEventOf<K> }[ClientEventKind];

// Payloads arrive untyped; anything without a text kind is not an event at all.
export function isClientEvent(payload: unknown): payload is ClientEvent {
  return typeof payload === "object" && payload !== null && typeof (payload as { kind?: unknown }).kind === "string";
}
