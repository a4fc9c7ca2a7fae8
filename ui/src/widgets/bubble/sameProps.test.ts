import { describe, expect, it } from "vitest";
import { sameProps } from "./sameProps";

const message = { id: "m" };
describe("sameProps", () => {
  it.each([
    [
      "a rebuilt chat record with the same fields",
      { message, chat: { kind: "dm" } },
      { message, chat: { kind: "dm" } },
      true,
    ],
    ["a changed chat field", { message, chat: { kind: "dm" } }, { message, chat: { kind: "group" } }, false],
    [
      "a message with a changed field redraws",
      { message, chat: { kind: "dm" } },
      { message: { id: "m", edited_at: "t" }, chat: { kind: "dm" } },
      false,
    ],
    ["a changed callback redraws", { message, onReply: () => 1 }, { message, onReply: () => 2 }, false],
    ["a prop that appears", { message }, { message, read: true }, false],
  ])("%s", (_name, before, after, same) => {
    expect(sameProps<Record<string, unknown>>(before, after)).toBe(same);
  });
});
