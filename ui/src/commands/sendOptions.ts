import type { Uuid } from "./types";

// The `options` record of the send commands; its fields keep the native record's names.
export interface SendOptions {
  reply_to_id: Uuid | null;
  reply_quote: string | null;
  silent: boolean;
  no_preview: boolean;
  send_at: string | null;
  thread_root_id: Uuid | null;
  also_in_chat: boolean;
  link_preview?: unknown;
}

// A quote without the message it quotes, or "also in chat" outside a thread, would ask the
// native side for something that cannot exist, so both are dropped here.
export function sendOptions(
  replyToId: Uuid | null = null,
  replyQuote: string | null = null,
  silent = false,
  noPreview = false,
  sendAt: string | null = null,
  threadRootId: Uuid | null = null,
  alsoInChat = false,
): SendOptions {
  return {
    reply_to_id: replyToId,
    reply_quote: replyToId === null ? null : replyQuote,
    silent,
    no_preview: noPreview,
    send_at: sendAt,
    thread_root_id: threadRootId,
    also_in_chat: threadRootId === null ? false : alsoInChat,
  };
}
