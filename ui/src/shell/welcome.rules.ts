// The welcome pane's words, what it offers, and its short list of chats waiting for the person.

import type { ConversationSummary } from "../stores/chatRecords";
import { isIncomingRequest, isMuted } from "../chat-list/chatList.rules";
import type { Feature } from "../lib/builtFeatures";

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
  body: "welcome.bodyFirst" | "welcome.bodyNoChats" | null;
  tips: WelcomeTip[];
  actions: WelcomeAction[];
}

const tipFeatures: Record<WelcomeTip, Feature> = { Message: "newChat", File: "sendFiles", Voice: "voiceNotes" };
const actionFeatures: Record<WelcomeAction, Feature> = { start: "newChat", find: "palette" };

// Only what the person can go on to do: an offer of a missing feature would lead nowhere.
export function welcomeOffers(empty: boolean, built: (feature: Feature) => boolean): WelcomeOffers {
  const tips = (Object.keys(tipFeatures) as WelcomeTip[]).filter((tip) => empty && built(tipFeatures[tip]));
  const actions = (Object.keys(actionFeatures) as WelcomeAction[]).filter((action) => built(actionFeatures[action]));
  const body = !empty ? null : built("newChat") ? "welcome.bodyFirst" : "welcome.bodyNoChats";
  return { body, tips, actions };
}
