// The pages of the threads view, read defensively and joined without repeating a root.

import type { Message } from "../stores/chatRecords";

export interface ThreadItem {
  root: Message;
  lastReplies: Message[]; // newest first, as answered
  unread: number;
}

export interface ThreadPage {
  items: ThreadItem[];
  nextCursor: string | null;
  unreadThreads: number;
}

export function readThreadPage(answer: unknown): ThreadPage {
  const record = (answer ?? {}) as Record<string, unknown>;
  const items = Array.isArray(record.items) ? (record.items as Array<Record<string, unknown>>) : [];
  return {
    items: items
      .filter((item) => item.root)
      .map((item) => ({
        root: item.root as Message,
        lastReplies: Array.isArray(item.last_replies) ? (item.last_replies as Message[]) : [],
        unread: typeof item.unread === "number" ? item.unread : 0,
      })),
    nextCursor: typeof record.next_cursor === "string" ? record.next_cursor : null,
    unreadThreads: typeof record.unread_threads === "number" ? record.unread_threads : 0,
  };
}

export function appendThreadPage(held: readonly ThreadItem[], next: readonly ThreadItem[]): ThreadItem[] {
  const roots = new Set(held.map((item) => item.root.id));
  return [...held, ...next.filter((item) => !roots.has(item.root.id))];
}

// The card's time: the newest reply's, else the root's.
export function threadTime(item: ThreadItem): string | null {
  const at = item.lastReplies[0]?.created_at ?? item.root.created_at;
  return typeof at === "string" ? at : null;
}
