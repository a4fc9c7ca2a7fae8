import { describe, expect, it, vi } from "vitest";
import type { ConversationSummary, FolderList } from "./chatRecords";
import { goldenEvent } from "../testing/goldenEvents";
import {
  type ListFilter,
  filterChats,
  foldersOf,
  isMuted,
  movePin,
  pinsOf,
  tabCount,
  togglePin,
  withKeptChat,
  folderDefWith,
  compareUnpinned,
} from "./chatList.rules";
import type { Folder } from "./chatRecords";

const me = "me";
const now = Date.parse("2026-06-10T12:00:00Z");
const base = goldenEvent("conversation").item as ConversationSummary;

const chat = (
  id: string,
  change: Partial<ConversationSummary> = {},
  settings: Partial<ConversationSummary["settings"]> = {},
): ConversationSummary => ({
  ...base,
  id,
  kind: "dm",
  unread_count: 0,
  request: undefined,
  last_message_at: undefined,
  ...change,
  settings: {
    ...base.settings,
    muted_until: null,
    pinned_position: null,
    archived_at: null,
    marked_unread: false,
    ...settings,
  },
});

const at = (minutes: number) => new Date(now - minutes * 60_000).toISOString();
// A version-7 id whose embedded time is `millis`.
const v7 = (millis: number, tail: string) =>
  `${millis
    .toString(16)
    .padStart(12, "0")
    .replace(/^(.{8})(.{4})$/, "$1-$2")}-7000-8000-${tail.padStart(12, "0")}`;

const folder = (change: Partial<Folder>): Folder => ({
  id: "f1",
  name: "Work",
  icon: "folder",
  position: 0,
  include_types: [],
  include_spaces: [],
  include_chat_ids: [],
  exclude_chat_ids: [],
  pinned_chat_ids: [],
  exclude_muted: false,
  exclude_read: false,
  exclude_archived: true,
  ...change,
});

const chats = [
  chat("saved", { kind: "saved", last_message_at: at(1) }),
  chat("old", { last_message_at: at(60) }),
  chat("new", { last_message_at: at(5), unread_count: 2 }),
  chat("pinned", { last_message_at: at(600) }, { pinned_position: 1 }),
  chat("group", { kind: "group", last_message_at: at(30) }),
  chat("muted", { kind: "group", last_message_at: at(40), unread_count: 4 }, { muted_until: "9999-12-31T23:59:59Z" }),
  chat("arch", { last_message_at: at(2), unread_count: 1 }, { archived_at: at(100) }),
  chat("marked", { last_message_at: at(50) }, { marked_unread: true }),
  chat("asks", { last_message_at: at(3), request: { by_user_id: "stranger" } }),
  chat("asked", { last_message_at: at(4), request: { by_user_id: me } }),
];
const folders = [
  folder({ id: "people", include_types: ["dm"], exclude_read: true }),
  folder({
    id: "mine",
    include_chat_ids: ["muted", "arch"],
    pinned_chat_ids: ["old", "gone"],
    exclude_archived: false,
  }),
];
const input = { chats, folders, myId: me, now };
const ids = (list: ConversationSummary[]) => list.map((c) => c.id);

describe("filters", () => {
  const cases: Array<[ListFilter, string[]]> = [
    ["all", ["pinned", "asked", "new", "group", "muted", "marked", "old"]],
    ["unread", ["new", "muted", "marked"]],
    ["groups", ["group", "muted"]],
    ["archived", ["arch"]],
    ["requests", ["asks"]],
    ["folder:people", ["new", "marked"]],
    ["folder:mine", ["old", "arch", "muted"]],
    ["folder:missing", []],
  ];
  it.each(cases)("%s shows its chats in order", (filter, expected) => {
    expect(ids(filterChats(input, filter))).toEqual(expected);
  });

  it("keeps_the_open_chat_in_the_list_it_was_opened_from", () => {
    const read = chat("new", { last_message_at: at(5), unread_count: 0 });
    const after = { ...input, chats: chats.map((c) => (c.id === "new" ? read : c)) };
    const list = filterChats(after, "unread");
    expect(ids(list)).toEqual(["muted", "marked"]);
    expect(ids(withKeptChat(list, read, compareUnpinned))).toEqual(["new", "muted", "marked"]);
  });

  it("sorts_a_chat_without_messages_by_the_time_in_its_id", () => {
    const quiet = chat(v7(now - 10 * 60_000, "1"));
    const list = filterChats(
      { ...input, chats: [chat("a", { last_message_at: at(20) }), quiet, chat("b", { last_message_at: at(5) })] },
      "all",
    );
    expect(ids(list)).toEqual(["b", quiet.id, "a"]);
  });

  it("reads each chat's time once, however often the sorts compare it", () => {
    const many = Array.from({ length: 300 }, (_, n) => chat(`c${n}`, { last_message_at: at((n * 37) % 300) }));
    const parse = vi.spyOn(Date, "parse");
    try {
      const first = filterChats({ ...input, chats: many }, "all");
      const again = filterChats({ ...input, chats: [...many].reverse() }, "all");
      expect(parse).toHaveBeenCalledTimes(many.length);
      expect(ids(again)).toEqual(ids(first));
      const minutes = first.map((c) => (now - Date.parse(c.last_message_at ?? "")) / 60_000);
      expect(minutes).toEqual([...minutes].sort((a, b) => a - b));
    } finally {
      parse.mockRestore();
    }
  });
});

describe("tab counts", () => {
  const cases: Array<[ListFilter, number]> = [
    ["unread", 2], // the muted group is left out
    ["folder:mine", 2], // named by id: the muted group and the archived chat count
    ["folder:people", 2],
  ];
  it.each(cases)("%s counts %i", (filter, expected) => {
    expect(tabCount(input, filter)).toBe(expected);
  });
});

describe("mute", () => {
  it.each([
    [null, false],
    ["2026-06-10T11:00:00Z", false],
    ["2026-06-10T13:00:00Z", true],
    ["not a time", true],
  ])("muted_until %s is muted: %s", (until, expected) => {
    expect(isMuted(chat("x", {}, { muted_until: until }), now)).toBe(expected);
  });
});

describe("pins", () => {
  const eleven = Array.from({ length: 10 }, (_, i) => `p${i}`);
  const cases: Array<[string, string[], ConversationSummary, boolean, ReturnType<typeof togglePin>]> = [
    ["pin appends", ["a"], chat("b"), false, { ok: true, ids: ["a", "b"] }],
    ["unpin removes", ["a", "b"], chat("a"), false, { ok: true, ids: ["b"] }],
    ["an eleventh pin is refused", eleven, chat("b"), false, { ok: false, reason: "too_many" }],
    ["saved not in the main list", [], chat("s", { kind: "saved" }), false, { ok: false, reason: "not_here" }],
    ["saved in a folder", [], chat("s", { kind: "saved" }), true, { ok: true, ids: ["s"] }],
    [
      "archived not in the main list",
      [],
      chat("z", {}, { archived_at: at(1) }),
      false,
      { ok: false, reason: "not_here" },
    ],
  ];
  it.each(cases)("%s", (_, pins, target, inAFolder, expected) => {
    expect(togglePin(pins, target, inAFolder)).toEqual(expected);
  });

  it("reads_the_main_pins_by_position_and_folder_pins_that_exist", () => {
    const list = [
      chat("b", {}, { pinned_position: 2 }),
      chat("a", {}, { pinned_position: 1 }),
      chat("s", { kind: "saved" }, { pinned_position: 0 }),
    ];
    expect(pinsOf({ ...input, chats: list }, null)).toEqual(["a", "b"]);
    expect(pinsOf(input, folders[1])).toEqual(["old"]);
  });

  it.each([
    [["a", "b", "c"], "b", -1, ["b", "a", "c"]],
    [["a", "b", "c"], "b", 1, ["a", "c", "b"]],
    [["a", "b"], "a", -1, ["a", "b"]],
  ] as const)("moves %j %s by %i", (pins, id, by, expected) => {
    expect(movePin(pins, id, by)).toEqual(expected);
  });
});

it("orders_folders_by_position", () => {
  const list: FolderList = {
    version: 1,
    folders: [folder({ id: "b", position: 2 }), folder({ id: "a", position: 1 })],
  };
  expect(foldersOf(list).map((f) => f.id)).toEqual(["a", "b"]);
});

describe("add to folder", () => {
  const byKind = folder({ include_types: ["dm"], include_chat_ids: ["g"], exclude_chat_ids: ["x"] });
  it.each([
    ["ticking on includes and un-excludes", chat("x"), true, ["g", "x"], []],
    ["ticking off a chat of an included kind excludes it", chat("d"), false, ["g"], ["x", "d"]],
    ["ticking off a chat named by id drops it", chat("g", { kind: "group" }), false, [], ["x"]],
  ])("%s", (_, target, on, include, exclude) => {
    const def = folderDefWith(byKind, target, on);
    expect([def.include_chat_ids, def.exclude_chat_ids]).toEqual([include, exclude]);
    expect(def).not.toHaveProperty("pinned_chat_ids");
  });
});
