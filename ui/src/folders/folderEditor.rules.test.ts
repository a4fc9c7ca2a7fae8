import { describe, expect, it } from "vitest";
import type { ConversationSummary } from "../stores/chatRecords";
import { chatsMatching, checkFolderName, newFolderDef, pickChat, shownNow } from "./folderEditor.rules";

describe("folder names", () => {
  it.each<[string, ReturnType<typeof checkFolderName>]>([
    ["Work", { ok: true, name: "Work" }],
    ["  Work  ", { ok: true, name: "Work" }],
    ["", { ok: false, empty: true }],
    ["   ", { ok: false, empty: true }],
    ["a".repeat(24), { ok: true, name: "a".repeat(24) }],
    ["a".repeat(25), { ok: false, empty: false }],
    ["🗂️".repeat(12), { ok: true, name: "🗂️".repeat(12) }],
    ["📁".repeat(24), { ok: true, name: "📁".repeat(24) }],
    ["📁".repeat(25), { ok: false, empty: false }],
    ["العمل", { ok: true, name: "العمل" }],
  ])("%j", (text, check) => {
    expect(checkFolderName(text)).toEqual(check);
  });
});

const chat = (id: string, kind: ConversationSummary["kind"], extra: Partial<ConversationSummary> = {}) =>
  ({
    id,
    kind,
    unread_count: 0,
    settings: { muted_until: null, archived_at: null, marked_unread: false },
    ...extra,
  }) as ConversationSummary;

describe("the folder definition", () => {
  it("starts empty, hiding archived chats, with the chat it was made from", () => {
    expect(newFolderDef("c1")).toMatchObject({
      icon: "folder",
      include_types: [],
      include_chat_ids: ["c1"],
      exclude_chat_ids: [],
      exclude_archived: true,
    });
  });

  it("picking a chat for one list takes it out of the other", () => {
    const included = pickChat(newFolderDef("c1"), "c2", "include");
    expect(included).toMatchObject({ include_chat_ids: ["c1", "c2"], exclude_chat_ids: [] });
    expect(pickChat(included, "c1", "exclude")).toMatchObject({ include_chat_ids: ["c2"], exclude_chat_ids: ["c1"] });
  });

  it("counts the chats it shows now", () => {
    const chats = [
      chat("d1", "dm"),
      chat("d2", "dm", { settings: { archived_at: "2026-05-01T00:00:00Z" } as never }),
      chat("g1", "group"),
      chat("g2", "group"),
    ];
    const def = pickChat({ ...newFolderDef("g1"), include_types: ["dm"] }, "d1", "exclude");
    expect(shownNow(def, chats, Date.now())).toBe(1);
    expect(shownNow({ ...def, exclude_archived: false }, chats, Date.now())).toBe(2);
  });

  it("finds chats by title in the language's lower case", () => {
    const chats = [{ title: "Design team" }, { title: "İstanbul office" }, { title: "Finance" }];
    expect(chatsMatching(chats, "TEAM", "en").map((c) => c.title)).toEqual(["Design team"]);
    expect(chatsMatching(chats, "  ", "en")).toHaveLength(3);
  });
});
