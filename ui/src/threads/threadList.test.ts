import { describe, expect, it } from "vitest";
import type { Message } from "../stores/chatRecords";
import { appendThreadPage, readThreadPage, threadTime } from "./threadList";

const message = (id: string, created_at: string): Message => ({
  id,
  conversation_id: "c",
  seq: 1,
  sender_id: "u",
  client_msg_id: null,
  kind: "text",
  body: id,
  thread_root_id: null,
  created_at,
});

describe("the threads view's pages", () => {
  it("reads items, the cursor and the unread count, and drops items without a root", () => {
    const page = readThreadPage({
      items: [{ root: message("r1", "2026-05-20T08:00:00Z"), last_replies: [], unread: 2 }, { unread: 1 }],
      next_cursor: "n2",
      unread_threads: 4,
    });
    expect(page.items.map((item) => [item.root.id, item.unread])).toEqual([["r1", 2]]);
    expect(page).toMatchObject({ nextCursor: "n2", unreadThreads: 4 });
    expect(readThreadPage(null)).toEqual({ items: [], nextCursor: null, unreadThreads: 0 });
  });

  it("a later page adds only roots not yet shown", () => {
    const first = readThreadPage({ items: [{ root: message("r1", "") }, { root: message("r2", "") }] }).items;
    const next = readThreadPage({ items: [{ root: message("r2", "") }, { root: message("r3", "") }] }).items;
    expect(appendThreadPage(first, next).map((item) => item.root.id)).toEqual(["r1", "r2", "r3"]);
  });

  it("a card's time is its newest reply's, else its root's", () => {
    const root = message("r", "2026-05-20T08:00:00Z");
    expect(threadTime({ root, lastReplies: [message("b", "2026-05-20T09:00:00Z")], unread: 0 })).toBe(
      "2026-05-20T09:00:00Z",
    );
    expect(threadTime({ root, lastReplies: [], unread: 0 })).toBe("2026-05-20T08:00:00Z");
  });
});
