// What the chat views show, built only from client events. Maps are keyed by chat id unless
// said otherwise; a map or set is copied when it changes and kept otherwise, so views can
// compare by identity.

import type { Uuid } from "../commands";
import type {
  BlockedPerson,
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
  Time,
  User,
} from "./chatRecords";
import type { ConnectionStatus } from "./clientEvent";

export type IdMap<T> = ReadonlyMap<string, T>;

export interface Timeline {
  messages: readonly Message[]; // ascending seq, one per seq
  hasMoreBefore: boolean;
  hasMoreAfter: boolean;
}

export type TypingAction = "typing" | "recording_voice" | "uploading";

export interface TypingMark {
  action: TypingAction;
  until: number; // milliseconds; the mark no longer counts from then on
}

export interface ChatState {
  status: ConnectionStatus | null;
  listLoaded: boolean;
  conversations: IdMap<ConversationSummary>;
  details: IdMap<Conversation>;
  timelines: IdMap<Timeline>;
  pins: IdMap<readonly Message[]>;
  scheduled: IdMap<readonly ScheduledMessage[]>;
  pending: IdMap<readonly OutboxEntry[]>;
  online: ReadonlySet<Uuid>;
  typing: IdMap<IdMap<TypingMark>>;
  lastSeenAt: IdMap<Time>;
  lastSeen: IdMap<LastSeenBucket>;
  draftsFromElsewhere: IdMap<{ draft: Draft | null; n: number }>;
  uploads: IdMap<number>; // by client message id
  downloads: IdMap<{ received: number; total: number | null }>; // by attachment id
  cached: ReadonlySet<Uuid>;
  folders: FolderList | null;
  stickers: MyStickers | null;
  stickerImport: { done: number; total: number } | null;
  spaces: ReadonlyArray<Record<string, unknown>> | null; // never kept in this edition
  readReceipts: boolean;
  deleteWindowSeconds: number;
  deleteChatsForEveryone: boolean;
  people: IdMap<User>;
  contacts: readonly Contact[] | null;
  blocks: readonly BlockedPerson[] | null;
  openId: Uuid | null;
  dividerAfter: number | null;
}

export const typingHoldMs = 6_000;

export function initialChatState(): ChatState {
  return {
    status: null,
    listLoaded: false,
    conversations: new Map(),
    details: new Map(),
    timelines: new Map(),
    pins: new Map(),
    scheduled: new Map(),
    pending: new Map(),
    online: new Set(),
    typing: new Map(),
    lastSeenAt: new Map(),
    lastSeen: new Map(),
    draftsFromElsewhere: new Map(),
    uploads: new Map(),
    downloads: new Map(),
    cached: new Set(),
    folders: null,
    stickers: null,
    stickerImport: null,
    spaces: null,
    readReceipts: true,
    deleteWindowSeconds: 0,
    deleteChatsForEveryone: true,
    people: new Map(),
    contacts: null,
    blocks: null,
    openId: null,
    dividerAfter: null,
  };
}
