// The unread total behind the tray mark and the window badge: unread messages of every chat
// that is neither muted nor an incoming message request.

import type { ConversationSummary } from "../stores/chatRecords";

// A mute time that cannot be read counts as muted, so a bad value never makes noise.
export function isMuted(summary: Pick<ConversationSummary, "settings">, now: number): boolean {
  const until = summary.settings?.muted_until;
  if (!until) return false;
  const time = Date.parse(until);
  return Number.isNaN(time) || time > now;
}

export function isIncomingRequest(summary: Pick<ConversationSummary, "request">, myId: string): boolean {
  return summary.request !== null && summary.request !== undefined && summary.request.by_user_id !== myId;
}

export function unreadTotal(chats: Iterable<ConversationSummary>, myId: string, now: number): number {
  let total = 0;
  for (const chat of chats) {
    if (!isMuted(chat, now) && !isIncomingRequest(chat, myId)) total += Math.max(0, chat.unread_count);
  }
  return total;
}
