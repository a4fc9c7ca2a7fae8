import { describe, expect, it } from "vitest";
import { worthMoving } from "./useRowMovement";

describe("moving rows to their new places", () => {
  it.each<[string, string[], string[], boolean]>([
    ["the same rows in a new order", ["a", "b", "c"], ["c", "a", "b"], true],
    ["one new row among them", ["a", "b", "c"], ["d", "a", "b", "c"], true],
    ["two new rows", ["a", "b"], ["c", "d", "a", "b"], false],
    ["a whole new list", ["a", "b"], ["x", "y"], false],
    ["a single row", ["a"], ["a"], false],
  ])("%s: %s", (_, before, after, yes) => {
    expect(worthMoving(new Set(before), after)).toBe(yes);
  });
});
