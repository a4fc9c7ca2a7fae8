import { describe, expect, it } from "vitest";
import { MeasuredHeights } from "../lib/useMeasuredHeights";
import { ItemSizes } from "./itemSizes";
import type { OutboxEntry } from "../stores/chatRecords";
import { goldenMessage } from "../testing/goldenEvents";
import type { TimelineItem } from "./timeline.rules";

const gap = (key: string): TimelineItem => ({ type: "gap", key });
const day = (key: string): TimelineItem => ({ type: "day", key, at: 0 });
const message = (key: string): TimelineItem => ({
  type: "msg",
  key,
  message: goldenMessage(1),
  showName: false,
  showAvatar: false,
  leaving: false,
});
const pending = (key: string): TimelineItem => ({ type: "pending", key, entry: {} as OutboxEntry });
const heights = (entries: Array<[string, number]>) => {
  const measured = new MeasuredHeights();
  for (const [key, px] of entries) measured.set(key, px);
  return measured;
};
const everywhere = { from: 0, to: 0 };

describe("timeline item sizes", () => {
  it("takes measured heights, then the average of the item's kind, then the guess", () => {
    const items = [gap("g1"), gap("g2"), gap("g3"), day("d1"), day("d2")];
    const measured = heights([
      ["g1", 10],
      ["g2", 14],
    ]);
    expect(new ItemSizes(64).of(items, measured, everywhere)).toEqual([10, 14, 12, 64, 64]);
  });

  it("keeps a measured height of nothing", () => {
    expect(new ItemSizes(64).of([gap("g1"), gap("g2")], heights([["g1", 0]]), everywhere)).toEqual([0, 0]);
  });

  it("follows heights measured later, near the drawn rows or far from them, as a fresh count would", () => {
    const items = [gap("g1"), gap("g2"), gap("g3"), day("d1"), day("d2"), gap("g4")];
    const measured = heights([["g1", 10]]);
    const sizes = new ItemSizes(64);
    expect(sizes.of(items, measured, everywhere)).toEqual([10, 10, 10, 64, 64, 10]);
    measured.set("g1", 20);
    measured.set("d2", 30);
    measured.set("g4", 8);
    expect(sizes.of(items, measured, { from: 3, to: 5 })).toEqual([20, 14, 14, 30, 30, 8]);
    expect(sizes.of(items, measured, everywhere)).toEqual(new ItemSizes(64).of(items, measured, everywhere));
  });

  it("reads only the items put in front of the same ones, as a fresh count would", () => {
    const built = [day("d2"), message("m3"), gap("g3"), message("m4")];
    const items = [day("d1"), message("m1"), gap("g1"), message("m2"), ...built];
    // g1 drawn before, when it was built the last time.
    const measured = heights([
      ["m3", 40],
      ["g3", 6],
      ["g1", 8],
    ]);
    const sizes = new ItemSizes(64);
    sizes.of(built, measured, everywhere);
    // Heights measured since, of an item put in front and of one built before, far from the
    // rows last drawn.
    measured.set("m1", 50);
    measured.set("m4", 60);
    expect(sizes.of(items, measured, { from: 0, to: 1 })).toEqual(new ItemSizes(64).of(items, measured, everywhere));
    measured.set("d2", 20);
    expect(sizes.of(items, measured, { from: 6, to: 8 })).toEqual([20, 50, 8, 50, 20, 40, 6, 60]);
    expect(sizes.messagePx).toBe((20 + 50 + 8 + 50 + 20 + 40 + 6 + 60) / 4);
  });

  it("gives a message not built the share of the built ones, its day and gaps with it", () => {
    const sizes = new ItemSizes(64);
    expect(sizes.messagePx).toBe(64);
    const items = [
      { type: "start", key: "start", note: "plain" } as const,
      day("d1"),
      message("m1"),
      gap("g1"),
      message("m2"),
      pending("p"),
    ];
    const measured = heights([
      ["start", 500],
      ["d1", 20],
      ["m1", 50],
      ["g1", 10],
      ["m2", 40],
      ["p", 300],
    ]);
    sizes.of(items, measured, everywhere);
    expect(sizes.messagePx).toBe(60);
  });
});
