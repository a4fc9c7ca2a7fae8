import { describe, expect, it } from "vitest";
import { scrollTopShowing, windowParts, windowRange } from "./listWindow";

const heights = Array.from({ length: 100 }, () => 50);

describe("windowing", () => {
  it.each([
    ["the top", 0, { from: 0, to: 8, before: 0, after: 4600 }],
    ["the middle", 2500, { from: 46, to: 58, before: 2300, after: 2100 }],
    ["the end", 4800, { from: 92, to: 100, before: 4600, after: 0 }],
  ])("renders only near the viewport at %s", (_, top, expected) => {
    expect(windowRange(heights, top, 200, 200)).toEqual(expected);
  });

  it("always_includes_the_kept_item", () => {
    const range = windowRange(heights, 0, 200, 200, 20);
    expect([range.from, range.to]).toEqual([0, 21]);
  });

  it("draws_nothing_of_an_empty_list", () => {
    expect(windowRange([], 0, 200, 200)).toEqual({ from: 0, to: 0, before: 0, after: 0 });
    expect(windowParts([], 0, 200, 200, [0])).toEqual([]);
  });
});

describe("kept items drawn apart", () => {
  it.each([
    [
      "nothing kept",
      [],
      [
        { kind: "gap", px: 2300 },
        { kind: "items", from: 46, to: 58 },
        { kind: "gap", px: 2100 },
      ],
    ],
    [
      "one far above and one far below",
      [90, 3],
      [
        { kind: "gap", px: 150 },
        { kind: "items", from: 3, to: 4 },
        { kind: "gap", px: 2100 },
        { kind: "items", from: 46, to: 58 },
        { kind: "gap", px: 1600 },
        { kind: "items", from: 90, to: 91 },
        { kind: "gap", px: 450 },
      ],
    ],
    [
      "one inside the window, one touching it, one out of the list",
      [50, 58, 100, -1],
      [
        { kind: "gap", px: 2300 },
        { kind: "items", from: 46, to: 59 },
        { kind: "gap", px: 2050 },
      ],
    ],
    [
      "the first and the last",
      [0, 99],
      [
        { kind: "items", from: 0, to: 1 },
        { kind: "gap", px: 2250 },
        { kind: "items", from: 46, to: 58 },
        { kind: "gap", px: 2050 },
        { kind: "items", from: 99, to: 100 },
      ],
    ],
  ])("%s", (_, kept, expected) => {
    const parts = windowParts(heights, 2500, 200, 200, kept);
    expect(parts).toEqual(expected);
    // The parts always add up to the whole list.
    const px = parts.reduce((sum, p) => sum + (p.kind === "gap" ? p.px : (p.to - p.from) * 50), 0);
    expect(px).toBe(5000);
  });
});

describe("scrolling an item into view", () => {
  it.each([
    ["above the view", 8, 400],
    ["below the view", 30, 1200],
    ["in the view", 12, 470],
    ["partly below", 17, 550],
    ["partly above", 9, 450],
  ])("%s", (_, index, expected) => {
    expect(scrollTopShowing(heights, index, 470, 350)).toBe(expected);
  });
});
