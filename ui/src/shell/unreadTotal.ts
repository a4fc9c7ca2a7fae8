// The unread total behind the tray mark and the window badge: unread messages of every chat
// that is neither muted nor an incoming message request.

import { isIncomingRequest, isMuted } from "../stores/chatList.rules";
import type { ConversationSummary } from "../stores/chatRecords";

export function unreadTotal(chats: Iterable<ConversationSummary>, myId: string, now: number): number {
  let total = 0;
  for (const chat of chats) {
    if (!isMuted(chat, now) && !isIncomingRequest(chat, myId)) total += Math.max(0, chat.unread_count);
  }
  return total;
}
