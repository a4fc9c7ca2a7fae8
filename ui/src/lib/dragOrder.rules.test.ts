import { describe, expect, it } from "vitest";
import { dropIndex, movedTo, shiftOf } from "./dragOrder.rules";

// Four rows 50 px apart.
const mids = [25, 75, 125, 175];

describe("dragging a row within its block", () => {
  it.each<[number, number, number]>([
    [0, 0, 0],
    [0, 24, 0],
    [0, 51, 1],
    [0, 160, 3],
    [0, 900, 3],
    [3, -60, 2],
    [3, -101, 1],
    [3, -900, 0],
    [1, 0, 1],
  ])("row %d moved %d px lands at %d", (from, dy, to) => {
    expect(dropIndex(mids, from, dy)).toBe(to);
  });

  it.each<[number, number, string[]]>([
    [0, 2, ["b", "c", "a", "d"]],
    [3, 0, ["d", "a", "b", "c"]],
    [1, 1, ["a", "b", "c", "d"]],
  ])("from %d to %d gives %j", (from, to, order) => {
    expect(movedTo(["a", "b", "c", "d"], from, to)).toEqual(order);
  });

  it("the rows passed make room, the others stay", () => {
    expect([0, 1, 2, 3].map((i) => shiftOf(i, 0, 2, 50))).toEqual([0, -50, -50, 0]);
    expect([0, 1, 2, 3].map((i) => shiftOf(i, 3, 1, 50))).toEqual([0, 50, 50, 0]);
  });
});
