import { describe, expect, it } from "vitest";
import { channelRecord, moderationRecord } from "../testing/records";
import type { ConversationSummary } from "../stores/chatRecords";
import { dragPoint, dragStep, fileTargets } from "./fileDrop.rules";

describe("dragStep", () => {
  it.each<[unknown, string]>([
    [{ kind: "over" }, "over"],
    [{ kind: "move" }, "over"],
    [{ kind: "leave" }, "leave"],
    [{ kind: "dropped" }, "dropped"],
    // Files the native side staged are never left without a chat.
    [{ kind: "something new" }, "dropped"],
    [null, "dropped"],
  ])("%j is %s", (payload, step) => expect(dragStep(payload)).toBe(step));
});

describe("dragPoint", () => {
  it.each<[unknown, number, { x: number; y: number } | null]>([
    [{ x: 300, y: 120 }, 1, { x: 300, y: 120 }],
    // The page drawn larger: the window's pixels are fewer of the page's.
    [{ x: 300, y: 120 }, 1.25, { x: 240, y: 96 }],
    [{ x: 300, y: 120 }, Number.NaN, { x: 300, y: 120 }],
    [{ x: "300", y: 120 }, 1, null],
    [{}, 1, null],
  ])("%j at zoom %d", (payload, zoom, point) => expect(dragPoint(payload, zoom)).toEqual(point));
});

describe("fileTargets", () => {
  const now = Date.parse("2026-05-20T10:00:00Z");
  const chat = (id: string, fields: Partial<ConversationSummary> = {}) =>
    ({
      id,
      kind: "group",
      title: id,
      other_user: null,
      channel: null,
      moderation: null,
      ...fields,
    }) as ConversationSummary;
  const chats = [
    chat("Finance"),
    chat("Design"),
    chat("Omar", { kind: "dm", other_user: { id: "u", username: "omar.k", display_name: "Omar" } }),
    chat("Announcements", { kind: "channel", channel: channelRecord({ can_post: false }) }),
    chat("Releases", { kind: "channel", channel: channelRecord({ can_post: true }) }),
    chat("Muted for me", {
      moderation: moderationRecord({ can_send: false, restricted_until: "9999-12-31T23:59:59Z" }),
    }),
    chat("Secret", { encrypted: true }),
  ];
  const titles = (query: string) => fileTargets(chats, query, (c) => c.title ?? "", now).map((c) => c.id);

  it("offers the chats the person can post in, encrypted ones too", () => {
    expect(titles("")).toEqual(["Finance", "Design", "Omar", "Releases", "Secret"]);
  });

  it.each([
    ["fin", ["Finance"]],
    ["FIN", ["Finance"]],
    ["omar.k", ["Omar"]],
    ["announce", []],
  ])("matches %s by title or username", (query, found) => expect(titles(query)).toEqual(found));
});
