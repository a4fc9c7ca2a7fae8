// The welcome pane's words, what it offers, and its short list of chats waiting for the person.

import type { ConversationSummary } from "../stores/chatRecords";
import { isIncomingRequest, isMuted } from "../stores/chatList.rules";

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

export type WelcomeTip = "Message" | "File" | "Voice";
export type WelcomeAction = "start" | "find";

export interface WelcomeOffers {
  // The words for an empty account, none once there are chats.
  body: "welcome.bodyFirst" | null;
  tips: WelcomeTip[];
  actions: WelcomeAction[];
}

// An empty account gets the first words and the tips; every account the two ways on.
export function welcomeOffers(empty: boolean): WelcomeOffers {
  return {
    body: empty ? "welcome.bodyFirst" : null,
    tips: empty ? ["Message", "File", "Voice"] : [],
    actions: ["start", "find"],
  };
}
