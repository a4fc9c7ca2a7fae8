// The records the commands answer with, beyond the chat records of the client events, key by key
// as the native side writes them. Absent optional values are null.

import type {
  Call,
  CallKeys,
  Channel,
  ChannelCard,
  Draft,
  Member,
  Message,
  Space,
  SpaceMember,
  StickerPack,
  StickerRecord,
  Time,
  User,
} from "../stores/chatRecords";
import type { StagedFile, Uuid } from "./types";

// A file the picker or a drop could not stage, and why.
export interface RefusedFile {
  name: string;
  size: number;
  code: string;
}

// `files_pick`: the files staged, those refused by the limits, and how many could not be read.
export interface PickResult {
  items: StagedFile[];
  skipped: number;
  refused: RefusedFile[];
}

export interface UploadLimits {
  max_file_bytes: number;
  max_voice_bytes: number;
  min_voice_ms: number;
  max_voice_ms: number;
  blocked_extensions: string[];
  voice_types: string[];
  max_pending_uploads: number;
  max_pending_bytes: number;
}

// A page of a list; `next_cursor` is passed back unchanged for the next page, null at the end.
export interface Page<T> {
  items: T[];
  next_cursor: string | null;
}

// One thread of the threads list: its root with its summary and its newest replies.
export interface ThreadCard {
  root: Message;
  last_replies: Message[];
  unread: number;
  following: boolean;
  last_read_seq: number;
}

export interface ThreadList {
  items: ThreadCard[];
  next_cursor: string | null;
  unread_threads: number | null;
}

export interface OpenedThread {
  draft: Draft | null;
  found: boolean;
}

export interface ReadReceipt {
  user_id: Uuid;
  read_at: Time;
}

// Counts are null where the page counts the two lists itself.
export interface Receipts {
  message_id: Uuid;
  read: ReadReceipt[];
  not_read: Uuid[];
  read_count: number | null;
  not_read_count: number | null;
  next_cursor: string | null;
}

export interface SharedPage {
  items: Message[];
  // Older items exist.
  has_more: boolean;
}

// A stretch of matched text, counted in UTF-16 code units.
export interface TextRange {
  start: number;
  len: number;
}

export interface SearchHighlights {
  body: TextRange[];
  files: Array<{ attachment_id: Uuid; ranges: TextRange[] }>;
}

export interface SearchFacets {
  all: number;
  files: number;
  media: number;
  links: number;
}

export interface MessageSearchResults {
  items: Message[];
  estimated_total: number;
  // Null: no more results.
  next_offset: number | null;
  // By message id.
  highlights: Record<Uuid, SearchHighlights>;
  facets: SearchFacets | null;
}

// A link preview made on this computer from the page's text, before it is sent.
export interface LinkPreviewCard {
  url: string;
  title: string | null;
  description: string | null;
  site_name: string | null;
  image: string | null;
  image_width: number | null;
  image_height: number | null;
}

// One message of a `chat_delete_many`: whether it was deleted for everyone, else why not.
export interface DeleteOutcome {
  id: Uuid;
  deleted: boolean;
  code?: string;
}

export interface UsernameCheck {
  username: string;
  status: "available" | "taken" | "invalid" | string;
  // Why an invalid name is refused.
  reason: "chars" | "short" | "long" | "reserved" | null;
  can_change: boolean;
  blocked: "too_soon" | "locked" | null;
  changeable_at: Time | null;
}

export interface SignInSession {
  id: Uuid;
  device: { id: Uuid; name: string; platform: string; app_version: string };
  auth_method: string;
  created_at: Time;
  last_used_at: Time;
  current: boolean;
}

export interface InviteCode {
  code: string;
  created_at: Time;
  used_at: Time | null;
  used_by: { id: Uuid; username: string; display_name: string } | null;
}

export interface Invites {
  left: number;
  frozen: boolean;
  codes: InviteCode[];
}

export interface SignupConfig {
  mode: "closed" | "invite" | "open";
  waitlist: boolean;
  open_until: Time | null;
}

export interface StickerInfo {
  sticker: StickerRecord;
  pack: StickerPack | null;
}

export interface StickerImport {
  pack: StickerPack;
  // Stickers of the set that could not be brought over.
  skipped: number;
}

// What the call window needs to join a call's media room.
export interface CallView {
  call: Call;
  url: string;
  token: string;
  // This device's participant identity: the user id, a colon and a suffix.
  identity: string;
  keys: CallKeys;
}

// How the call window shows a chat it does not otherwise know.
export interface ChatLook {
  title: string | null;
  photo: Uuid | null;
  caller: string | null;
}

export type CallWindowPayload =
  | { kind: "start"; conversation_id: Uuid; video: boolean; group: boolean; chat: ChatLook | null }
  | { kind: "join"; call: Call; chat: ChatLook | null }
  | { kind: "incoming"; call: Call; ring: boolean; chat: ChatLook | null };

export type E2eStatus = "ready" | "needs_setup" | "needs_recovery" | "replaced" | "off";

// A step of a device link: its phase ("waiting", "confirmed", "moving", "done", "partial",
// "wrong_code" or another text that ends the attempt), or the error that ended it.
export type LinkStep = string | { error: string };

export interface LinkRequest {
  id: Uuid;
  answered: boolean;
  platform: string;
  device_name: string;
}

// One of the person's computers taking part in encryption.
export interface EncryptionDevice {
  device_id: Uuid;
  name: string;
  platform: string;
  app_version: string;
  created_at: Time;
  last_used_at: Time;
  current: boolean;
  signed_in: boolean;
}

export type { Channel, ChannelCard, Member, Space, SpaceMember, User };
