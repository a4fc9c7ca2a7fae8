import { describe, expect, it } from "vitest";
import type { ConversationSummary } from "../stores/chatRecords";
import { unreadTotal } from "./unreadTotal";
import { greetingKey, waitingChats, welcomeOffers, type WelcomeOffers } from "./welcome.rules";

const now = Date.parse("2026-05-20T12:00:00Z");

function chat(
  id: string,
  unread: number,
  extra: Partial<ConversationSummary> = {},
  settings = {},
): ConversationSummary {
  return {
    id,
    kind: "group",
    unread_count: unread,
    request: null,
    settings: { muted_until: null, archived_at: null, marked_unread: false, ...settings },
    ...extra,
  } as ConversationSummary;
}

describe("unreadTotal", () => {
  it.each<[string, ConversationSummary[], number]>([
    ["adds every chat's unread messages", [chat("a", 2), chat("b", 3)], 5],
    ["leaves out a muted chat", [chat("a", 2), chat("b", 3, {}, { muted_until: "2026-05-21T00:00:00Z" })], 2],
    ["counts a chat whose mute ran out", [chat("a", 4, {}, { muted_until: "2026-05-19T00:00:00Z" })], 4],
    ["treats an unreadable mute time as muted", [chat("a", 4, {}, { muted_until: "soon" })], 0],
    [
      "leaves out incoming requests",
      [chat("a", 1, { request: { by_user_id: "them" } }), chat("b", 1, { request: { by_user_id: "me" } })],
      1,
    ],
  ])("%s", (_, chats, total) => {
    expect(unreadTotal(chats, "me", now)).toBe(total);
  });
});

describe("welcome", () => {
  it.each([
    [0, "welcome.morning"],
    [11, "welcome.morning"],
    [12, "welcome.afternoon"],
    [17, "welcome.afternoon"],
    [18, "welcome.evening"],
  ])("hour %d greets with %s", (hour, key) => {
    expect(greetingKey(hour)).toBe(key);
  });

  it("lists at most five chats unread by count, leaving out archived, muted and requests", () => {
    const list = [
      chat("marked", 0, {}, { marked_unread: true }),
      chat("archived", 3, {}, { archived_at: "2026-01-01T00:00:00Z" }),
      chat("muted", 3, {}, { muted_until: "9999-12-31T23:59:59Z" }),
      chat("request", 3, { request: { by_user_id: "them" } }),
      ...["a", "b", "c", "d", "e", "f"].map((id) => chat(id, 1)),
    ];
    expect(waitingChats(list, "me", now).map((c) => c.id)).toEqual(["a", "b", "c", "d", "e"]);
  });

  it.each<[string, boolean, WelcomeOffers]>([
    [
      "an empty account",
      true,
      { body: "welcome.bodyFirst", tips: ["Message", "File", "Voice"], actions: ["start", "find"] },
    ],
    ["an account with chats", false, { body: null, tips: [], actions: ["start", "find"] }],
  ])("the welcome of %s offers a new chat and the palette", (_, empty, offers) => {
    expect(welcomeOffers(empty)).toEqual(offers);
  });
});
