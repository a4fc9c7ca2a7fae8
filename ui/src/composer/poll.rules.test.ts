import { describe, expect, it } from "vitest";
import { checkPoll, clipOption } from "./poll.rules";

describe("a new poll", () => {
  it.each([
    ["an empty question", " ", ["A", "B"], "poll.needQuestion", []],
    ["a question of 301 characters", "q".repeat(301), ["A", "B"], "poll.needQuestion", []],
    ["one option", "Lunch?", ["Soup", " ", ""], "poll.needOptions", []],
    ["thirteen options", "Lunch?", Array.from({ length: 13 }, (_, i) => `Dish ${i}`), "poll.needOptions", []],
    ["options equal but for case and blanks", "Lunch?", ["Soup", "Rice", " soup "], "poll.repeatOption", [0, 2]],
  ])("refuses %s", (_what, question, options, error, repeated) => {
    expect(checkPoll(question, options)).toEqual({ ok: false, error, repeated: new Set(repeated) });
  });

  it("sends the trimmed question and the filled options in order", () => {
    // Emoji count as one character each: 300 of them still fit.
    const question = `  ${"🍲".repeat(299)}? `;
    expect(checkPoll(question, ["", " Soup ", "  ", "Rice"])).toEqual({
      ok: true,
      question: `${"🍲".repeat(299)}?`,
      options: ["Soup", "Rice"],
    });
  });

  it("keeps at most 100 characters in an option, counting code points", () => {
    expect(clipOption("🍚".repeat(101))).toBe("🍚".repeat(100));
    expect(clipOption("rice")).toBe("rice");
  });
});
