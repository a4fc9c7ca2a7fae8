import { describe, expect, it } from "vitest";
import {
  drawMargin,
  hurriedMarginPx,
  hurriedStepPx,
  rested,
  scrolledTo,
  settledMarginPx,
  settledStepPx,
  type ScrollPosition,
} from "./drawnScroll";

const settled: ScrollPosition = { top: 5000, client: 600, hurried: false };
const hurried: ScrollPosition = { ...settled, hurried: true };

describe("the drawn scroll position", () => {
  it("starts hurried, so a chat just opened draws only what shows", () => {
    expect(scrolledTo(null, 9000, 600)).toEqual({ top: 9000, client: 600, hurried: true });
    expect(drawMargin(null)).toBe(hurriedMarginPx);
  });

  it.each([
    ["settled, a short move", settled, 5000 + settledStepPx - 1, 600, "same"],
    ["settled, a move that leaves the wide margin", settled, 5000 - settledMarginPx, 600, true],
    ["settled, a move within the margin", settled, 5000 + settledStepPx, 600, false],
    ["settled, the viewport resized", settled, 5000, 500, false],
    ["hurried, a short move", hurried, 5000 + hurriedStepPx - 1, 600, "same"],
    ["hurried, a move past the narrow step", hurried, 5000 + hurriedStepPx, 600, true],
  ] as const)("%s", (_, now, top, client, expected) => {
    const next = scrolledTo(now, top, client);
    if (expected === "same") expect(next).toBe(now);
    else expect(next).toEqual({ top, client, hurried: expected });
  });

  it("at the end keeps the position while the end moves, but not when the viewport resizes", () => {
    expect(scrolledTo(hurried, 7000, 600, true)).toBe(hurried);
    expect(scrolledTo(settled, 5000, 500, true)).toEqual({ top: 5000, client: 500, hurried: false });
  });

  it("draws wide once the scroll rests where it is", () => {
    expect(rested(hurried, 5040, 600)).toEqual({ top: 5040, client: 600, hurried: false });
    expect(drawMargin(rested(hurried, 5040, 600))).toBe(settledMarginPx);
    expect(rested(settled, 5040, 600)).toBe(settled);
    expect(rested(null, 0, 600)).toBeNull();
  });
});
