import { describe, expect, it } from "vitest";
import {
  composerKey,
  emojiQuery,
  firstLink,
  mentionEdit,
  lastEditable,
  lengthState,
  mentionQuery,
  rankMentions,
  offersEveryone,
  shouldSaveDraft,
  type KeyContext,
  type KeyPress,
} from "./composer.rules";
import { draftValue } from "../stores/draftValue";
import { applyEdit } from "../lib/textEdit";

describe("lengthState", () => {
  it.each([
    ["short text is quiet", "a".repeat(3499), "quiet"],
    ["the counter shows from 3500", "a".repeat(3500), "counter"],
    ["exactly 4000 may be sent", "a".repeat(4000), "counter"],
    ["4001 is too long", "a".repeat(4001), "tooLong"],
    ["emoji count as one code point each", "😀".repeat(4000), "counter"],
  ])("%s", (_name, text, kind) => {
    expect(lengthState(text).kind).toBe(kind);
  });
});

describe("composerKey", () => {
  const press = (key: string, more: Partial<KeyPress> = {}): KeyPress => ({
    key,
    shift: false,
    ctrl: false,
    composing: false,
    ...more,
  });
  const ctx = (more: Partial<KeyContext> = {}): KeyContext => ({
    listOpen: false,
    textBeforeCaret: "hi",
    text: "hi",
    editing: false,
    replying: false,
    ...more,
  });
  it.each([
    ["Enter sends", press("Enter"), ctx(), "send"],
    ["Shift+Enter breaks the line", press("Enter", { shift: true }), ctx(), "lineBreak"],
    [
      "Enter inside an open code block breaks the line",
      press("Enter"),
      ctx({ textBeforeCaret: "```js\nx" }),
      "lineBreak",
    ],
    [
      "Ctrl+Enter inside an open code block sends",
      press("Enter", { ctrl: true }),
      ctx({ textBeforeCaret: "```js\nx" }),
      "send",
    ],
    ["Enter after a closed block sends", press("Enter"), ctx({ textBeforeCaret: "```x```" }), "send"],
    ["nothing while an input method composes", press("Enter", { composing: true }), ctx(), "none"],
    ["Enter picks from an open list", press("Enter"), ctx({ listOpen: true }), "listPick"],
    ["Tab picks from an open list", press("Tab"), ctx({ listOpen: true }), "listPick"],
    ["Up moves in an open list", press("ArrowUp"), ctx({ listOpen: true, text: "" }), "listPrev"],
    ["Escape dismisses the list first", press("Escape"), ctx({ listOpen: true, replying: true }), "listDismiss"],
    ["Escape cancels a reply", press("Escape"), ctx({ replying: true }), "cancelReplyOrEdit"],
    ["Ctrl+Up goes to the timeline", press("ArrowUp", { ctrl: true }), ctx(), "focusTimeline"],
    [
      "Up in an empty composer edits the last message",
      press("ArrowUp"),
      ctx({ text: "", textBeforeCaret: "" }),
      "editLast",
    ],
    ["Up with text does nothing", press("ArrowUp"), ctx(), "none"],
    ["Up while editing does nothing", press("ArrowUp"), ctx({ text: "", editing: true }), "none"],
    ["Alt+Up is left to the window", press("ArrowUp", { alt: true }), ctx({ text: "", textBeforeCaret: "" }), "none"],
    ["Alt+Down is left to the window, list or not", press("ArrowDown", { alt: true }), ctx({ listOpen: true }), "none"],
  ])("%s", (_name, key, context, action) => {
    expect(composerKey(key, context)).toBe(action);
  });
});

describe("mentions", () => {
  it.each([
    ["at the start", "@sa", 3, { start: 0, query: "sa" }],
    ["after a blank", "hi @", 4, { start: 3, query: "" }],
    ["inside a word is no mention", "mail@sa", 7, null],
    ["too long a query", `@${"a".repeat(33)}`, 34, null],
  ])("query %s", (_name, text, caret, query) => {
    expect(mentionQuery(text, caret)).toEqual(query);
  });

  const people = [
    { id: "1", username: "zed", display_name: "Sara Zed" },
    { id: "2", username: "sara", display_name: "Zoe Sara" },
    { id: "3", username: "bob", display_name: "Bob Hosarab" },
    { id: "4", username: "me", display_name: "Sara Me" },
    { id: "5", username: "kim", display_name: "Kim" },
  ];
  it.each([
    ["username prefix first, then name word, then substring", "sara", ["2", "1", "3"]],
    ["empty query offers everyone but me by name", "", ["3", "5", "1", "2"]],
  ])("ranking: %s", (_name, query, ids) => {
    expect(rankMentions(people, query, "4").map((person) => person.id)).toEqual(ids);
  });

  it.each([
    ["a", true],
    ["EVE", true],
    ["al", true],
    ["bob", false],
  ])("everyone offered for %s", (query, offered) => {
    expect(offersEveryone(query)).toBe(offered);
  });

  it("insertion replaces the rest of the word and adds one blank", () => {
    const text = "hi @sax there";
    expect(applyEdit(text, mentionEdit(text, 3, 6, "@sara"))).toEqual({ text: "hi @sara  there", caret: 9 });
  });
});

describe("emojiQuery", () => {
  it.each([
    ["at the start", ":thu", 4, { start: 0, query: "thu" }],
    ["after a bracket", "(:ok", 4, { start: 1, query: "ok" }],
    ["one letter is too short", ":t", 2, null],
    ["inside a word", "a:thu", 5, null],
    ["inside inline code", "`x :thu", 7, null],
    ["after closed inline code", "`x` :thu", 8, { start: 4, query: "thu" }],
  ])("%s", (_name, text, caret, query) => {
    expect(emojiQuery(text, caret)).toEqual(query);
  });
});

describe("drafts and links", () => {
  const empty = draftValue("", null, null);
  it.each([
    ["changed text is saved", draftValue("hi", null, null), false, true],
    ["white space only equals empty", draftValue("   ", null, null), false, false],
    ["not while editing", draftValue("hi", null, null), true, false],
    ["not over the limit", draftValue("a".repeat(4001), null, null), false, false],
    ["a reply alone is a change", draftValue("", "m1", null), false, true],
  ])("%s", (_name, value, editing, save) => {
    expect(shouldSaveDraft(value, empty, editing)).toBe(save);
  });

  it("the first link leaves its trailing punctuation", () => {
    expect(firstLink("see https://a.test/x). and https://b.test")).toBe("https://a.test/x");
  });
});

describe("lastEditable", () => {
  const now = Date.parse("2026-01-01T10:00:00Z");
  const msg = (id: string, fields: Record<string, unknown>) => ({
    id,
    conversation_id: "c",
    seq: 1,
    sender_id: "me",
    client_msg_id: null,
    kind: "text",
    body: "x",
    thread_root_id: null,
    editable_until: "2026-01-01T11:00:00Z",
    ...fields,
  });
  it.each([
    ["the newest own text message", [msg("a", {}), msg("b", {}), msg("c", { sender_id: "other" })], "b"],
    [
      "a newest own message past its window stops the search",
      [msg("a", {}), msg("b", { editable_until: "2026-01-01T09:00:00Z" })],
      null,
    ],
    [
      "deleted and file messages are passed over",
      [msg("a", {}), msg("b", { deleted_at: "t" }), msg("c", { kind: "file" })],
      "a",
    ],
  ])("%s", (_name, messages, id) => {
    expect(lastEditable(messages, "me", now)?.id ?? null).toBe(id);
  });
});
