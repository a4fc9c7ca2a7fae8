// The thread panel's decisions that need no page: its kept width, when its last reply counts as
// read, and how each reply is drawn.

import type { Message, OutboxEntry } from "../stores/chatRecords";

export const threadWidthKey = "qz.threadWidth";
export const threadWidth = { min: 320, max: 520, initial: 380, step: 20 } as const;

export function clampThreadWidth(px: number): number {
  if (!Number.isFinite(px)) return threadWidth.initial;
  return Math.min(threadWidth.max, Math.max(threadWidth.min, Math.round(px)));
}

// A stored width that is not a number gives the initial width.
export function readThreadWidth(stored: string | null): number {
  if (stored === null || stored.trim() === "") return threadWidth.initial;
  return clampThreadWidth(Number(stored));
}

// The panel sits at the chat's end side, so moving the pointer towards the chat (left in a
// left-to-right layout, right in a right-to-left one) widens it.
export function widthAfterDrag(startWidth: number, startX: number, x: number, rtl: boolean): number {
  return clampThreadWidth(startWidth + (rtl ? x - startX : startX - x));
}

export function widthAfterKey(width: number, key: string, rtl: boolean): number | null {
  const towardsChat = rtl ? "ArrowRight" : "ArrowLeft";
  const awayFromChat = rtl ? "ArrowLeft" : "ArrowRight";
  if (key === towardsChat) return clampThreadWidth(width + threadWidth.step);
  if (key === awayFromChat) return clampThreadWidth(width - threadWidth.step);
  return null;
}

export interface ReadView {
  atEnd: boolean;
  visible: boolean;
  focused: boolean;
  hasMoreAfter: boolean;
  lastReplySeq: number | null;
  lastReadSeq: number;
}

// The seq to mark read, or null while the person cannot have seen the last reply.
export function threadSeqToRead(view: ReadView): number | null {
  if (!view.atEnd || !view.visible || !view.focused || view.hasMoreAfter) return null;
  if (view.lastReplySeq === null || view.lastReplySeq <= view.lastReadSeq) return null;
  return view.lastReplySeq;
}

export interface ReplyRow {
  message: Message;
  showName: boolean;
  showAvatar: boolean;
}

// Deleted replies are left out; a name starts each run of someone else's replies and an avatar
// ends it.
export function replyRows(replies: readonly Message[], meId: string): ReplyRow[] {
  const shown = replies.filter((reply) => !reply.deleted_at);
  return shown.map((message, i) => ({
    message,
    showName: message.sender_id !== meId && shown[i - 1]?.sender_id !== message.sender_id,
    showAvatar: shown[i + 1]?.sender_id !== message.sender_id,
  }));
}

// The chat's outbox entries still on their way into this thread.
export function pendingReplies(
  outbox: readonly OutboxEntry[] | undefined,
  rootId: string,
  replies: readonly Message[],
): OutboxEntry[] {
  const arrived = new Set(replies.map((reply) => reply.client_msg_id).filter(Boolean));
  return (outbox ?? []).filter((entry) => entry.thread_root_id === rootId && !arrived.has(entry.client_msg_id));
}

// Within this many pixels of the end, the panel keeps to the end as replies arrive.
export const threadEndSlackPx = 48;
export const threadFlashMs = 1600;
export const threadDraftSaveMs = 1500;
export const threadReplyMaxChars = 4000;
