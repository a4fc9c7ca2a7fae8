import { describe, expect, it } from "vitest";
import { windowRange } from "../lib/listWindow";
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
    expect(Array.from(new ItemSizes(64).of(items, measured, everywhere))).toEqual([10, 14, 12, 64, 64]);
  });

  it("keeps a measured height of nothing", () => {
    expect(Array.from(new ItemSizes(64).of([gap("g1"), gap("g2")], heights([["g1", 0]]), everywhere))).toEqual([0, 0]);
  });

  it("follows heights measured later, near the drawn rows or far from them, as a fresh count would", () => {
    const items = [gap("g1"), gap("g2"), gap("g3"), day("d1"), day("d2"), gap("g4")];
    const measured = heights([["g1", 10]]);
    const sizes = new ItemSizes(64);
    expect(Array.from(sizes.of(items, measured, everywhere))).toEqual([10, 10, 10, 64, 64, 10]);
    measured.set("g1", 20);
    measured.set("d2", 30);
    measured.set("g4", 8);
    expect(Array.from(sizes.of(items, measured, { from: 3, to: 5 }))).toEqual([20, 14, 14, 30, 30, 8]);
    expect(Array.from(sizes.of(items, measured, everywhere))).toEqual(
      Array.from(new ItemSizes(64).of(items, measured, everywhere)),
    );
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
    expect(Array.from(sizes.of(items, measured, { from: 0, to: 1 }))).toEqual(
      Array.from(new ItemSizes(64).of(items, measured, everywhere)),
    );
    measured.set("d2", 20);
    expect(Array.from(sizes.of(items, measured, { from: 6, to: 8 }))).toEqual([20, 50, 8, 50, 20, 40, 6, 60]);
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

  it("keeps its sums and finds the drawn range as a fresh count over the sizes would, as older items come in front", () => {
    // Built from the end as a chat scrolled to its top builds it, in steps that outgrow the room
    // kept in front, with heights measured between the steps, near and far from the drawn rows.
    const all: TimelineItem[] = [];
    for (let i = 0; i < 300; i += 1)
      all.push(i % 10 === 0 ? day(`d${i}`) : i % 7 === 0 ? gap(`g${i}`) : message(`m${i}`));
    const measured = new MeasuredHeights();
    const sizes = new ItemSizes(64);
    let near = everywhere;
    for (const shown of [1, 2, 5, 40, 41, 120, 121, 300, 300]) {
      const items = all.slice(all.length - shown);
      for (let i = 0; i < items.length; i += 3) if (i % 2 === 0) measured.set(items[i].key, 20 + ((i * 7) % 45));
      const got = Array.from(sizes.of(items, measured, near));
      const fresh = Array.from(new ItemSizes(64).of(items, measured, everywhere));
      expect(got).toEqual(fresh);
      let y = 0;
      for (let i = 0; i <= items.length; i += 1) {
        expect(sizes.before(i)).toBe(y);
        y += fresh[i] ?? 0;
      }
      expect(sizes.total).toBe(y);
      const cases: Array<[number, number, number, number | null]> = [
        [0, 100, 0, null],
        [y / 2, 300, 50, null],
        [y - 10, 800, 200, null],
        [y + 500, 100, 0, null],
        [-900, 100, 0, null],
        [y + 500, 100, 0, 0],
        [0, 50, 0, items.length - 1],
        [y / 3, 10, 0, Math.floor(items.length / 2)],
        [0, 0, 0, items.length],
      ];
      for (const [top, client, margin, keep] of cases) {
        const range = sizes.range(top, client, margin, keep);
        const expected = windowRange(fresh, top, client, margin, keep);
        expect({ ...range, after: 0 }).toEqual({ ...expected, after: 0 });
        expect(range.after).toBeCloseTo(expected.after, 6);
      }
      near = { from: 0, to: Math.min(5, items.length) };
    }
  });

  it("gives nothing to draw for no items", () => {
    const sizes = new ItemSizes(64);
    expect(Array.from(sizes.of([], new MeasuredHeights(), everywhere))).toEqual([]);
    expect(sizes.total).toBe(0);
    expect(sizes.range(0, 800, 200)).toEqual({ from: 0, to: 0, before: 0, after: 0 });
  });
});
