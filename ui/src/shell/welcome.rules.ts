// The welcome pane's words and its short list of chats waiting for the person.

import type { ConversationSummary } from "../stores/chatRecords";
import { isIncomingRequest, isMuted } from "../chat-list/chatList.rules";

export function greetingKey(hour: number): "welcome.morning" | "welcome.afternoon" | "welcome.evening" {
  if (hour < 12) return "welcome.morning";
  if (hour < 18) return "welcome.afternoon";
  return "welcome.evening";
}

const waitingMax = 5;

// Unread by count, not archived, not muted and not requests, in list order.
export function waitingChats(
  ordered: readonly ConversationSummary[],
  myId: string,
  now: number,
): ConversationSummary[] {
  return ordered
    .filter(
      (chat) =>
        chat.unread_count > 0 &&
        !(chat.settings?.archived_at && chat.kind !== "saved") &&
        !isMuted(chat, now) &&
        !isIncomingRequest(chat, myId),
    )
    .slice(0, waitingMax);
}
