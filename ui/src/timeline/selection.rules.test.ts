import { describe, expect, it } from "vitest";
import { goldenMessage } from "../testing/goldenEvents";
import { copiedText, dragged, stillShown, toggled } from "./selection.rules";

const order = ["a", "b", "c", "d", "e"];

describe("dragging over messages", () => {
  it.each([
    ["adds the range to what was there", ["e"], "b", "d", ["b", "c", "d", "e"]],
    ["works upwards too", [], "d", "b", ["b", "c", "d"]],
    ["removes the range when the start was selected", ["a", "b", "c", "d"], "c", "a", ["d"]],
  ])("%s", (_, base, start, current, expected) => {
    expect([...dragged(order, new Set(base), start, current)].sort()).toEqual(expected);
  });
});

describe("toggling", () => {
  it.each([
    ["adds in the same chat", { chatId: "c1", ids: new Set(["a"]) }, "c1", "b", "c1", ["a", "b"]],
    ["another chat starts a new set", { chatId: "c1", ids: new Set(["a"]) }, "c2", "b", "c2", ["b"]],
    ["the last one off clears it", { chatId: "c1", ids: new Set(["a"]) }, "c1", "a", null, []],
  ])("%s", (_, selection, chat, id, chatId, ids) => {
    const next = toggled(selection, chat, id);
    expect([next.chatId, [...next.ids]]).toEqual([chatId, ids]);
  });
});

it("drops_ids_of_messages_gone_or_deleted", () => {
  const shown = [goldenMessage(1), goldenMessage(2, { deleted_at: "x" })];
  expect([...stillShown(new Set(["m-1", "m-2", "m-9"]), shown)]).toEqual(["m-1"]);
});

it.each([
  ["one message is its body", [goldenMessage(1, { body: "hello" })], "hello"],
  [
    "several carry sender and time, a blank line apart",
    [goldenMessage(1, { body: "hello", sender_id: "ann" }), goldenMessage(2, { body: "two\nlines", sender_id: "bob" })],
    "Ann, [1]\nhello\n\nBob, [2]\ntwo\nlines",
  ],
])("copy: %s", (_, messages, expected) => {
  const names: Record<string, string> = { ann: "Ann", bob: "Bob" };
  expect(
    copiedText(
      messages,
      (m) => String(m.body),
      (id) => names[id],
      (m) => String(m.seq),
    ),
  ).toBe(expected);
});
