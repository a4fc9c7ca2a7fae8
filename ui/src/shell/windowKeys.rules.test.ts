import { describe, expect, it } from "vitest";
import type { KeyPress } from "../lib/keys";
import { listKeyTarget, nextFilterTab, windowKeyAction, type WindowKeyContext } from "./windowKeys.rules";

const key = (k: string, code: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key: k,
  code,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});
const ctrl = (k: string, code: string, mods: Partial<KeyPress> = {}) => key(k, code, { ctrlKey: true, ...mods });

const base: WindowKeyContext = {
  mode: "chats",
  handled: false,
  dialogOpen: false,
  chatOpen: true,
  searchOpen: false,
  infoOpen: false,
  threadPanelShown: false,
  composing: false,
  popupAtKeyDown: false,
};

describe("windowKeyAction", () => {
  it.each<[string, KeyPress, Partial<WindowKeyContext>, ReturnType<typeof windowKeyAction>]>([
    ["Ctrl+K opens the palette, also from the settings", ctrl("k", "KeyK"), { mode: "settings" }, { kind: "palette" }],
    ["Ctrl+K on an Arabic layout", ctrl("ن", "KeyK"), {}, { kind: "palette" }],
    ["Ctrl+F in an open chat finds in it", ctrl("f", "KeyF"), {}, { kind: "find" }],
    ["Ctrl+F without a chat searches", ctrl("f", "KeyF"), { chatOpen: false }, { kind: "search" }],
    ["Ctrl+F with the search panel open searches", ctrl("f", "KeyF"), { searchOpen: true }, { kind: "search" }],
    ["Ctrl+Shift+F always searches", ctrl("F", "KeyF", { shiftKey: true }), {}, { kind: "search" }],
    ["Ctrl+, opens the profile settings", ctrl(",", "Comma"), {}, { kind: "settings", section: "profile" }],
    [
      "Ctrl+/ opens the shortcuts",
      ctrl("/", "Slash"),
      { mode: "settings" },
      { kind: "settings", section: "shortcuts" },
    ],
    ["Ctrl+N in the chats", ctrl("n", "KeyN"), {}, { kind: "newChat" }],
    ["Ctrl+N is for the chats only", ctrl("n", "KeyN"), { mode: "settings" }, null],
    ["Ctrl+I with a chat open", ctrl("i", "KeyI"), {}, { kind: "toggleInfo" }],
    ["Ctrl+I without a chat", ctrl("i", "KeyI"), { chatOpen: false }, null],
    ["Ctrl+3 opens the third chat", ctrl("3", "Digit3"), {}, { kind: "nth", index: 2 }],
    ["Ctrl+Tab moves to the next filter", ctrl("Tab", "Tab"), {}, { kind: "filter", step: 1 }],
    ["Ctrl+Shift+Tab moves back", ctrl("Tab", "Tab", { shiftKey: true }), {}, { kind: "filter", step: -1 }],
    [
      "Ctrl+Shift+] moves to the next filter",
      ctrl("}", "BracketRight", { shiftKey: true }),
      {},
      { kind: "filter", step: 1 },
    ],
    ["Ctrl+Shift+U marks unread", ctrl("U", "KeyU", { shiftKey: true }), {}, { kind: "markUnread" }],
    ["Ctrl+Shift+A archives", ctrl("A", "KeyA", { shiftKey: true }), {}, { kind: "archive" }],
    [
      "Alt+Down opens the next chat",
      key("ArrowDown", "ArrowDown", { altKey: true }),
      {},
      { kind: "move", step: 1, unreadOnly: false },
    ],
    [
      "Alt+Shift+Down the next unread",
      key("ArrowDown", "ArrowDown", { altKey: true, shiftKey: true }),
      {},
      { kind: "move", step: 1, unreadOnly: true },
    ],
    ["Escape closes the info panel first", key("Escape", "Escape"), { infoOpen: true }, { kind: "closeInfo" }],
    ["Escape then closes the chat", key("Escape", "Escape"), {}, { kind: "closeChat" }],
    [
      "Escape closes the search panel, not the chat under it",
      key("Escape", "Escape"),
      { searchOpen: true, infoOpen: true, threadPanelShown: true },
      { kind: "closeSearch" },
    ],
    [
      "Escape closes the search panel with no chat open",
      key("Escape", "Escape"),
      { searchOpen: true, chatOpen: false },
      { kind: "closeSearch" },
    ],
    [
      "Escape is the thread panel's while it shows",
      key("Escape", "Escape"),
      { threadPanelShown: true, infoOpen: true },
      null,
    ],
    ["Escape while composing text", key("Escape", "Escape"), { composing: true }, null],
    ["Escape that closed a menu", key("Escape", "Escape"), { popupAtKeyDown: true }, null],
    ["a key already handled", ctrl("k", "KeyK"), { handled: true }, null],
    ["any key while a dialog is open", ctrl(",", "Comma"), { dialogOpen: true }, null],
  ])("%s", (_, press, context, action) => {
    expect(windowKeyAction(press, { ...base, ...context }, false)).toEqual(action);
  });
});

describe("listKeyTarget", () => {
  const list = [
    { id: "a", unread: false },
    { id: "b", unread: true },
    { id: "c", unread: false },
    { id: "d", unread: true },
  ];
  const move = (step: 1 | -1, unreadOnly = false) => ({ kind: "move" as const, step, unreadOnly });
  it.each<[string, Parameters<typeof listKeyTarget>[0], string | null, string | null]>([
    ["Ctrl+1 opens the first chat", { kind: "nth", index: 0 }, "c", "a"],
    ["Ctrl+9 past the end opens nothing", { kind: "nth", index: 8 }, null, null],
    ["Ctrl+N on the open chat keeps it", { kind: "nth", index: 2 }, "c", "c"],
    ["next after the open chat", move(1), "b", "c"],
    ["next from the last goes round", move(1), "d", "a"],
    ["previous from the first goes round", move(-1), "a", "d"],
    ["next without an open chat is the first", move(1), null, "a"],
    ["previous without an open chat is the last", move(-1), null, "d"],
    ["next unread skips read chats", move(1, true), "b", "d"],
    ["next unread goes round past the open one", move(1, true), "d", "b"],
  ])("%s", (_, action, openId, target) => {
    expect(listKeyTarget(action, list, openId)).toBe(target);
  });

  it.each<[string, typeof list, string]>([
    ["the open chat alone", [{ id: "a", unread: true }], "a"],
    ["no unread chat but the open one", list.map((chat) => ({ ...chat, unread: chat.id === "b" })), "b"],
  ])("moving finds nothing with %s", (_, chats, openId) => {
    expect(listKeyTarget(move(1, true), chats, openId)).toBeNull();
  });
});

describe("nextFilterTab", () => {
  const tabs = ["all", "unread", "groups", "folder:x"];
  it.each<[string, 1 | -1, string | null]>([
    ["all", 1, "unread"],
    ["folder:x", 1, "all"],
    ["all", -1, "folder:x"],
    ["archived", 1, "all"],
    ["archived", -1, "folder:x"],
  ])("from %s by %i is %s", (current, step, next) => {
    expect(nextFilterTab(tabs, current, step)).toBe(next);
  });
});
