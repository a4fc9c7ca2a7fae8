import { describe, expect, it } from "vitest";
import { mainView, type MainView, type PaneInputs } from "./mainPane.rules";

const base: PaneInputs = {
  mode: "chats",
  unencrypted: false,
  searchOpen: false,
  threadsView: false,
  openId: null,
  infoOpen: false,
  threadChatId: null,
};

describe("mainView", () => {
  it.each<[string, Partial<PaneInputs>, MainView]>([
    ["settings fill the window", { mode: "settings", unencrypted: true, openId: "c1" }, { kind: "settings" }],
    ["a server that does not encrypt replaces the chats", { unencrypted: true, openId: "c1" }, { kind: "unencrypted" }],
    [
      "the search panel comes first",
      { searchOpen: true, threadsView: true, openId: "c1" },
      { kind: "chats", main: "search", side: null },
    ],
    ["then the threads view", { threadsView: true, openId: "c1" }, { kind: "chats", main: "threads", side: null }],
    ["no chat open shows the welcome", {}, { kind: "chats", main: "empty", side: null }],
    ["an open chat alone", { openId: "c1" }, { kind: "chats", main: "chat", side: null }],
    ["with its info panel", { openId: "c1", infoOpen: true }, { kind: "chats", main: "chat", side: "info" }],
    [
      "a thread of the open chat wins over the info panel",
      { openId: "c1", infoOpen: true, threadChatId: "c1" },
      { kind: "chats", main: "chat", side: "thread" },
    ],
    [
      "a thread of another chat is not shown",
      { openId: "c1", threadChatId: "c2" },
      { kind: "chats", main: "chat", side: null },
    ],
  ])("%s", (_, inputs, view) => {
    expect(mainView({ ...base, ...inputs })).toEqual(view);
  });
});
