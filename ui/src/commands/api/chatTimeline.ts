import { invokeCommand } from "../invoke";
import type { Message } from "../../stores/chatRecords";
import type { MessageSearchResults, Receipts, SharedPage } from "../answers";
import type { SearchQuery } from "../argumentRecords";
import type { Uuid } from "../types";

export type SharedKind = "media" | "files" | "voice" | "links";
export type TypingAction = "typing" | "recording_voice" | "uploading" | "cancel";

export interface ReceiptsOptions {
  tab?: "read" | "not_read";
  cursor?: string;
  countsOnly?: boolean;
}

// The chat list and timeline: state arrives as client events, so most answers are null.
export const chatTimeline = {
  snapshot: () => invokeCommand<null>("chat_snapshot"),
  refresh: () => invokeCommand<null>("chat_refresh"),
  open: (conversationId: Uuid) => invokeCommand<null>("chat_open", { conversationId }),
  close: () => invokeCommand<null>("chat_close"),
  loadOlder: (conversationId: Uuid) => invokeCommand<null>("chat_load_older", { conversationId }),
  receipts: (messageId: Uuid, options: ReceiptsOptions = {}) =>
    invokeCommand<Receipts>("chat_receipts", {
      messageId,
      tab: options.tab ?? null,
      cursor: options.cursor ?? null,
      countsOnly: options.countsOnly ?? false,
    }),
  markRead: (conversationId: Uuid, seq: number) => invokeCommand<null>("chat_mark_read", { conversationId, seq }),
  loadDetails: (conversationIds: Uuid[]) => invokeCommand<null>("chat_load_details", { conversationIds }),
  typing: (conversationId: Uuid, action: TypingAction = "typing") =>
    invokeCommand<null>("chat_typing", { conversationId, action }),
  pins: (conversationId: Uuid) => invokeCommand<Message[]>("chat_pins", { conversationId }),
  shared: (conversationId: Uuid, kind: SharedKind, beforeSeq: number | null = null) =>
    invokeCommand<SharedPage>("chat_shared", { conversationId, kind, beforeSeq }),
  // Whether the sequence number was found.
  jumpTo: (conversationId: Uuid, seq: number) => invokeCommand<boolean>("chat_jump_to", { conversationId, seq }),
  loadNewer: (conversationId: Uuid) => invokeCommand<null>("chat_load_newer", { conversationId }),
  loadLatest: (conversationId: Uuid) => invokeCommand<null>("chat_load_latest", { conversationId }),
  search: (query: SearchQuery) => invokeCommand<MessageSearchResults>("chat_search", { query }),
  // The saved-messages chat's id.
  saved: () => invokeCommand<Uuid>("chat_saved"),
  nudge: () => invokeCommand<null>("chat_nudge"),
};
