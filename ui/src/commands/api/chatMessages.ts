import { invokeCommand } from "../invoke";
import type { SendOptions } from "../sendOptions";
import type { DeleteOutcome, LinkPreviewCard } from "../answers";
import type { DraftArgument, ForwardItem } from "../argumentRecords";
import type { Uuid } from "../types";

// Sending, changing and removing messages, drafts and scheduled messages.
export const chatMessages = {
  send: (conversationId: Uuid, clientMsgId: Uuid, body: string, options: SendOptions) =>
    invokeCommand<null>("chat_send", { conversationId, clientMsgId, body, options }),
  linkPreview: (text: string) => invokeCommand<LinkPreviewCard | null>("chat_link_preview", { text }),
  retry: (clientMsgId: Uuid) => invokeCommand<null>("chat_retry", { clientMsgId }),
  discard: (clientMsgId: Uuid) => invokeCommand<null>("chat_discard", { clientMsgId }),
  edit: (messageId: Uuid, body: string) => invokeCommand<null>("chat_edit", { messageId, body }),
  remove: (messageId: Uuid) => invokeCommand<null>("chat_delete", { messageId }),
  saveDraft: (conversationId: Uuid, draft: DraftArgument) =>
    invokeCommand<null>("chat_save_draft", { conversationId, draft }),
  removeMany: (conversationId: Uuid, ids: Uuid[]) =>
    invokeCommand<DeleteOutcome[]>("chat_delete_many", { conversationId, ids }),
  hide: (conversationId: Uuid, ids: Uuid[]) => invokeCommand<null>("chat_hide_messages", { conversationId, ids }),
  clear: (conversationId: Uuid, forBoth: boolean) => invokeCommand<null>("chat_clear", { conversationId, forBoth }),
  react: (messageId: Uuid, emoji: string, on: boolean) => invokeCommand<null>("chat_react", { messageId, emoji, on }),
  sendPoll: (conversationId: Uuid, question: string, options: string[], multi: boolean) =>
    invokeCommand<null>("chat_send_poll", { conversationId, question, options, multi }),
  vote: (messageId: Uuid, choices: number[]) => invokeCommand<null>("chat_vote", { messageId, choices }),
  pin: (messageId: Uuid, on: boolean) => invokeCommand<null>("chat_pin", { messageId, on }),
  scheduled: (conversationId: Uuid) => invokeCommand<null>("chat_scheduled", { conversationId }),
  reschedule: (id: Uuid, sendAt: string) => invokeCommand<null>("chat_reschedule", { id, sendAt }),
  editScheduled: (id: Uuid, body: string) => invokeCommand<null>("chat_edit_scheduled", { id, body }),
  cancelScheduled: (id: Uuid) => invokeCommand<null>("chat_cancel_scheduled", { id }),
  sendScheduledNow: (id: Uuid) => invokeCommand<null>("chat_send_scheduled_now", { id }),
  // Answers the chat forwarded to.
  forward: (to: Uuid, items: ForwardItem[], silent: boolean) =>
    invokeCommand<Uuid>("chat_forward", { to, items, silent }),
  sendFile: (conversationId: Uuid, clientMsgId: Uuid, token: Uuid, caption: string | null, options: SendOptions) =>
    invokeCommand<null>("chat_send_file", {
      conversationId,
      clientMsgId,
      token,
      caption,
      options,
    }),
  sendAlbum: (conversationId: Uuid, clientMsgId: Uuid, tokens: Uuid[], caption: string | null, options: SendOptions) =>
    invokeCommand<null>("chat_send_album", {
      conversationId,
      clientMsgId,
      tokens,
      caption,
      options,
    }),
  sendVoice: (conversationId: Uuid, clientMsgId: Uuid, token: Uuid, durationMs: number, options: SendOptions) =>
    invokeCommand<null>("chat_send_voice", {
      conversationId,
      clientMsgId,
      token,
      durationMs,
      options,
    }),
};
