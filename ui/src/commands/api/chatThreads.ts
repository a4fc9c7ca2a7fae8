import { invokeCommand } from "../invoke";
import type { OpenedThread, ThreadList } from "../answers";
import type { ChatSettingsChange } from "../argumentRecords";
import type { Uuid } from "../types";

export interface ThreadsOptions {
  conversationId?: Uuid;
  cursor?: string;
  unreadOnly?: boolean;
}

// Threads, and the chat's own settings and place in the list.
export const chatThreads = {
  openThread: (rootId: Uuid, aroundSeq: number | null = null) =>
    invokeCommand<OpenedThread>("chat_open_thread", { rootId, aroundSeq }),
  closeThread: () => invokeCommand<null>("chat_close_thread"),
  loadThread: (rootId: Uuid, older: boolean) => invokeCommand<null>("chat_load_thread", { rootId, older }),
  readThread: (rootId: Uuid, seq: number) => invokeCommand<null>("chat_read_thread", { rootId, seq }),
  followThread: (conversationId: Uuid, rootId: Uuid, following: boolean) =>
    invokeCommand<null>("chat_follow_thread", { conversationId, rootId, following }),
  threads: (options: ThreadsOptions = {}) =>
    invokeCommand<ThreadList>("chat_threads", {
      conversationId: options.conversationId ?? null,
      cursor: options.cursor ?? null,
      unreadOnly: options.unreadOnly ?? false,
    }),
  deleteGroup: (conversationId: Uuid) => invokeCommand<null>("chat_delete_group", { conversationId }),
  changeSettings: (conversationId: Uuid, change: ChatSettingsChange) =>
    invokeCommand<null>("chat_change_settings", { conversationId, change }),
  archive: (conversationId: Uuid, on: boolean) => invokeCommand<null>("chat_archive", { conversationId, on }),
  markUnread: (conversationId: Uuid, unread: boolean) =>
    invokeCommand<null>("chat_mark_unread", { conversationId, unread }),
  setPins: (folderId: Uuid | null, chatIds: Uuid[]) => invokeCommand<null>("chat_set_pins", { folderId, chatIds }),
};
