// Where dragged and pasted files go: the kind of a drag event, and the chats that may take files.

import { sendRestriction } from "../lib/restriction.rules";
import type { ConversationSummary } from "../stores/chatRecords";

export type DragStep = "over" | "leave" | "dropped";

// "over" and "move" show where the files would go, "leave" stops showing it; any other kind
// counts as a drop, so that files the native side staged are never left without a chat.
export function dragStep(payload: unknown): DragStep {
  const kind = (payload as { kind?: unknown } | null)?.kind;
  if (kind === "over" || kind === "move") return "over";
  if (kind === "leave") return "leave";
  return "dropped";
}

// The position of a drag event in the page's own pixels: the native side gives the window's,
// which the page's zoom enlarges.
export function dragPoint(payload: unknown, zoom: number): { x: number; y: number } | null {
  const { x, y } = (payload ?? {}) as { x?: unknown; y?: unknown };
  if (typeof x !== "number" || typeof y !== "number" || !Number.isFinite(x) || !Number.isFinite(y)) return null;
  const factor = Number.isFinite(zoom) && zoom > 0 ? zoom : 1;
  return { x: x / factor, y: y / factor };
}

// Chats the person can post files in, matched by title or the other person's username.
export function fileTargets(
  chats: Iterable<ConversationSummary>,
  query: string,
  titleOf: (chat: ConversationSummary) => string,
  now: number,
): ConversationSummary[] {
  const needle = query.trim().toLocaleLowerCase();
  const found: ConversationSummary[] = [];
  for (const chat of chats) {
    if (!mayPostIn(chat, now)) continue;
    const username = chat.other_user?.username ?? "";
    if (needle && !titleOf(chat).toLocaleLowerCase().includes(needle) && !username.toLowerCase().includes(needle))
      continue;
    found.push(chat);
  }
  return found;
}

export function mayPostIn(chat: ConversationSummary, now: number): boolean {
  if (chat.kind === "channel" && chat.channel?.can_post !== true) return false;
  return sendRestriction(chat.moderation, false, now).kind === "none";
}
