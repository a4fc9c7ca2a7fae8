import { describe, expect, it } from "vitest";
import { itemSizes } from "./itemSizes";
import type { TimelineItem } from "./timeline.rules";

const gap = (key: string): TimelineItem => ({ type: "gap", key });
const day = (key: string): TimelineItem => ({ type: "day", key, at: 0 });

describe("timeline item sizes", () => {
  it("takes measured heights, then the average of the item's kind, then the guess", () => {
    const items = [gap("g1"), gap("g2"), gap("g3"), day("d1"), day("d2")];
    const measured = new Map([
      ["g1", 10],
      ["g2", 14],
    ]);
    expect(itemSizes(items, measured, 64)).toEqual([10, 14, 12, 64, 64]);
  });

  it("keeps a measured height of nothing", () => {
    expect(itemSizes([gap("g1"), gap("g2")], new Map([["g1", 0]]), 64)).toEqual([0, 0]);
  });
});
