import { describe, expect, it } from "vitest";
import { bodyExcerpt, markedPieces, wholeRanges } from "./excerpt";

// Shown as text with the hits in [brackets] and the cuts as "…".
function shown(text: string, ranges: Array<[number, number]>): string {
  const excerpt = bodyExcerpt(
    text,
    ranges.map(([start, len]) => ({ start, len })),
  );
  const body = excerpt.pieces.map((piece) => (piece.hit ? `[${piece.text}]` : piece.text)).join("");
  return `${excerpt.cutBefore ? "…" : ""}${body}${excerpt.cutAfter ? "…" : ""}`;
}

const isLone = (s: string) => /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/.test(s);

describe("the body excerpt", () => {
  it.each<[string, string, Array<[number, number]>, string]>([
    ["a short line whole", "Budget for May", [[11, 3]], "Budget for [May]"],
    ["no hit: the first line", "first\nsecond", [], "first…"],
    ["the line of the first hit, cut after", "one\ntwo budget\nthree", [[8, 6]], "…two [budget]…"],
    [
      "at most 40 characters before the hit, from a word start",
      "We talked for a long while about the plans and finally the budget came up",
      [[59, 6]],
      "…while about the plans and finally the [budget] came up",
    ],
    [
      "overlapping hits merged",
      "alpha beta gamma",
      [
        [0, 4],
        [2, 5],
        [6, 4],
      ],
      "[alpha beta] gamma",
    ],
    [
      "separate hits kept apart",
      "alpha beta",
      [
        [0, 5],
        [6, 4],
      ],
      "[alpha] [beta]",
    ],
    ["a hit past the line's end stops at it", "ab cd\nef", [[3, 5]], "ab [cd]…"],
    ["a range starting on the second half of an emoji takes the whole emoji", "hi 👋 there", [[4, 1]], "hi [👋] there"],
    ["a range ending on the first half of an emoji takes the whole emoji", "hi 👋 there", [[3, 1]], "hi [👋] there"],
    ["a range inside a flag takes its two characters", "go 🇮🇶!", [[4, 2]], "go [🇮🇶]!"],
  ])("%s", (_, text, ranges, expected) => {
    expect(shown(text, ranges)).toBe(expected);
  });

  it.each<[string, number]>([
    ["😀".repeat(30) + " budget", 61],
    ["word ".repeat(6) + "😀".repeat(25) + "budget", 80],
  ])("the lead cut never splits a pair (%#)", (text, hit) => {
    const excerpt = bodyExcerpt(text, [{ start: hit, len: 6 }]);
    for (const piece of excerpt.pieces) expect(isLone(piece.text)).toBe(false);
  });

  it("ignores ranges that are empty, outside the text or not numbers", () => {
    expect(
      wholeRanges("abc", [
        { start: 1, len: 0 },
        { start: 9, len: 2 },
        { start: Number.NaN, len: 1 },
      ]),
    ).toEqual([]);
  });

  it("marks a file name's hits the same way", () => {
    expect(markedPieces("📄report.pdf", [{ start: 1, len: 7 }])).toEqual([
      { text: "📄report", hit: true },
      { text: ".pdf", hit: false },
    ]);
  });
});
