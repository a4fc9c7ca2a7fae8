import { describe, expect, it } from "vitest";
import { scrollShowing, textToCaretLine } from "./growingField.rules";

describe("textToCaretLine", () => {
  it.each([
    ["at the end", "one\ntwo", 7, "one\ntwo"],
    ["inside a word takes the rest of it", "one\ntwo words", 5, "one\ntwo"],
    ["before a blank stops there", "one two", 3, "one"],
    ["at the start of a line keeps its first word", "one\ntwo", 4, "one\ntwo"],
  ])("%s", (_name, text, caret, expected) => {
    expect(textToCaretLine(text, caret)).toBe(expected);
  });
});

describe("scrollShowing", () => {
  // A view 100 high scrolled to 50 shows 50 to 150.
  it.each([
    ["a line in view stays put", { top: 60, bottom: 82 }, 50],
    ["a line below scrolls up to the view's bottom", { top: 178, bottom: 200 }, 100],
    ["a line above scrolls down to the view's top", { top: 22, bottom: 44 }, 22],
    ["a line cut at the bottom shows whole", { top: 140, bottom: 162 }, 62],
  ])("%s", (_name, line, scrollTop) => {
    expect(scrollShowing(50, 100, line)).toBe(scrollTop);
  });
});
