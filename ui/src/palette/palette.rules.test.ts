import { describe, expect, it } from "vitest";
import type { KeyPress } from "../lib/keys";
import type { ConversationSummary, Message, User } from "../stores/chatRecords";
import {
  movedSelection,
  paletteActions,
  paletteChats,
  paletteKey,
  palettePeople,
  paletteRows,
  type PaletteAction,
} from "./palette.rules";

const person = (id: string, username: string): User => ({ id, username, display_name: username });
const chat = (id: string, title: string | null, other: User | null = null): ConversationSummary =>
  ({ id, kind: other ? "dm" : "group", title, other_user: other }) as ConversationSummary;
const nameOf = (c: ConversationSummary) => c.title ?? c.other_user?.display_name ?? "";

const ordered = [
  chat("c1", "Design team"),
  chat("c2", null, person("u2", "salma")),
  chat("c3", "Releases"),
  chat("c4", "Lunch"),
  chat("c5", "Ops"),
  chat("c6", "Support"),
  chat("c7", null, person("u7", "omar")),
  chat("c8", "Sales"),
  chat("c9", "Legal"),
  chat("c10", "Hiring"),
];

describe("paletteChats", () => {
  it.each<[string, string, string[]]>([
    ["no query: the first five in list order", "", ["c1", "c2", "c3", "c4", "c5"]],
    ["spaces only count as no query", "   ", ["c1", "c2", "c3", "c4", "c5"]],
    ["by name or username, ignoring case, in list order", "S", ["c1", "c2", "c3", "c5", "c6", "c8"]],
    ["one character still filters", "o", ["c5", "c6", "c7"]],
    ["by username with a leading @", "@oma", ["c7"]],
    ["by username without it", "salm", ["c2"]],
    ["nothing matches", "zzz", []],
  ])("%s", (_, query, ids) => {
    expect(paletteChats(ordered, nameOf, query).map((c) => c.id)).toEqual(ids);
  });

  it("keeps at most eight with a query", () => {
    expect(paletteChats(ordered, () => "same", "sa")).toHaveLength(8);
  });
});

describe("palettePeople", () => {
  it("leaves out the person and anyone whose chat is listed, then keeps three", () => {
    const found = ["me", "u2", "a", "b", "c", "d"].map((id) => person(id, id));
    const listed = [chat("c2", null, person("u2", "salma"))];
    expect(palettePeople(found, "me", listed).map((u) => u.id)).toEqual(["a", "b", "c"]);
  });
});

describe("paletteActions", () => {
  const labels: Record<PaletteAction, string> = {
    newChat: "New chat",
    settings: "Settings",
    toEnglish: "Switch to English",
    toArabic: "Switch to Arabic",
  };
  it.each<[string, "en" | "ar", string, PaletteAction[]]>([
    ["all with no query, the other language last", "en", "", ["newChat", "settings", "toArabic"]],
    ["in Arabic the switch goes to English", "ar", "", ["newChat", "settings", "toEnglish"]],
    ["by label, ignoring case", "en", "SET", ["settings"]],
    ["a label match only", "en", "english", []],
  ])("%s", (_, language, query, actions) => {
    expect(paletteActions(language, (a) => labels[a], query)).toEqual(actions);
  });
});

describe("paletteRows", () => {
  const people = [person("p1", "p1")];
  const messages = [{ id: "m1" } as Message];
  it.each<[string, string, string[]]>([
    ["a search query lists every kind, the search row last", "de", ["chat", "person", "message", "action", "search"]],
    ["one character leaves out people, messages and search", "d", ["chat", "action"]],
  ])("%s", (_, query, kinds) => {
    const rows = paletteRows({ query, chats: [ordered[0]], people, messages, actions: ["newChat"] });
    expect(rows.map((r) => r.kind)).toEqual(kinds);
  });

  it("searches with the trimmed query", () => {
    const rows = paletteRows({ query: " plan ", chats: [], people: [], messages: [], actions: [] });
    expect(rows).toEqual([{ kind: "search", query: "plan" }]);
  });
});

describe("movedSelection", () => {
  it.each<[number, 1 | -1, number, number]>([
    [0, 1, 3, 1],
    [2, 1, 3, 0],
    [0, -1, 3, 2],
    [0, 1, 0, 0],
  ])("from %i by %i of %i is %i", (from, step, count, to) => {
    expect(movedSelection(from, step, count)).toBe(to);
  });
});

describe("paletteKey", () => {
  const press = (key: string, code: string, mods: Partial<KeyPress & { isComposing: boolean }> = {}) => ({
    key,
    code,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    shiftKey: false,
    ...mods,
  });
  it.each<[string, ReturnType<typeof press>, boolean, ReturnType<typeof paletteKey>]>([
    ["Ctrl+K closes", press("k", "KeyK", { ctrlKey: true }), false, "close"],
    ["Ctrl+K on the Arabic layout closes", press("ن", "KeyK", { ctrlKey: true }), false, "close"],
    ["Command+K on macOS closes", press("k", "KeyK", { metaKey: true }), true, "close"],
    ["Ctrl+K on macOS is not the shortcut", press("k", "KeyK", { ctrlKey: true }), true, null],
    ["Ctrl+Enter runs all results", press("Enter", "Enter", { ctrlKey: true }), false, "runAll"],
    ["Enter runs the row", press("Enter", "Enter"), false, "run"],
    ["Enter while composing is the input method's", press("Enter", "Enter", { isComposing: true }), false, null],
    ["Up", press("ArrowUp", "ArrowUp"), false, "up"],
    ["Down", press("ArrowDown", "ArrowDown"), false, "down"],
    ["Shift+Down is the field's", press("ArrowDown", "ArrowDown", { shiftKey: true }), false, null],
    ["a letter types", press("k", "KeyK"), false, null],
  ])("%s", (_, key, mac, expected) => {
    expect(paletteKey(key, mac)).toBe(expected);
  });
});
