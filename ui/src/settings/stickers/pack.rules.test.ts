import { describe, expect, it } from "vitest";
import { filesThatFit, packTitle, renamedTitle } from "./pack.rules";

describe("pack names", () => {
  it.each([
    ["  Cats  ", "Cats"],
    ["", null],
    ["   ", null],
    ["a".repeat(64), "a".repeat(64)],
    ["a".repeat(65), null],
    // Counted by code points: 64 emoji fit although each takes two UTF-16 units.
    ["😺".repeat(64), "😺".repeat(64)],
  ])("%j is sent as %j", (typed, sent) => expect(packTitle(typed)).toBe(sent));

  it.each([
    ["Dogs", "Cats", "Dogs"],
    [" Dogs ", "Cats", "Dogs"],
    ["", "Cats", null],
    [" Cats ", "Cats", null],
    ["d".repeat(65), "Cats", null],
  ])("renaming %j from %j sends %j", (typed, stored, sent) => expect(renamedTitle(typed, stored)).toBe(sent));
});

describe("picked files", () => {
  const picked = ["a", "b", "c", "d", "e"];
  it.each([
    [0, picked],
    [115, picked],
    [118, ["a", "b"]],
    [119, ["a"]],
    [120, []],
    [125, []],
  ])("a pack of %i stickers takes %j", (count, kept) => expect(filesThatFit(picked, count)).toEqual(kept));
});
