// The height each timeline item takes: its measured height once it has been drawn, else the
// average of the drawn items of its kind (a gap is far lower than a message), else a fixed guess.
// Close guesses keep the spacers near the real height of what they stand for, so a fast scroll
// that draws only some of the items lands where the person aimed.
//
// Worked out on every render of a list of thousands of items, so the sizes are kept from one
// render to the next: while the items stay the same, only the heights measured since are read,
// and when older items were put in front of the same ones, only theirs.

import type { MeasuredHeights } from "../lib/useMeasuredHeights";
import type { TimelineItem } from "./timeline.rules";

const kinds: readonly TimelineItem["type"][] = ["start", "day", "nd", "gap", "msg", "pending"];
const startKind = kinds.indexOf("start");
const msgKind = kinds.indexOf("msg");
const pendingKind = kinds.indexOf("pending");

export class ItemSizes {
  private items: readonly TimelineItem[] | null = null;
  private kindOf = new Uint8Array(0);
  // NaN where not measured yet.
  private measured = new Float64Array(0);
  private sum = new Float64Array(kinds.length);
  private count = new Uint32Array(kinds.length);
  private sizes: number[] = [];
  // Each key's place counted from the end, which items put in front do not move.
  private keyIndex: Map<string, number> | null = null;
  private perMessage: number;

  constructor(private readonly fallbackPx: number) {
    this.perMessage = fallbackPx;
  }

  // What a message whose items are not built yet takes, with the separators and gaps around it:
  // the same share as the built messages take, from the sizes last worked out.
  get messagePx(): number {
    return this.perMessage;
  }

  // `near` is where in the list the heights measured since last time most likely are (the rows
  // last drawn), to find them without an index of every key. The answer is refilled by the next
  // call, so it is read, never kept.
  of(items: readonly TimelineItem[], heights: MeasuredHeights, near: { from: number; to: number }): readonly number[] {
    const changed = heights.takeChanged();
    const added = this.addedInFront(items);
    if (added < 0) this.readAll(items, heights);
    else if (added > 0 || changed.size > 0) {
      if (added > 0) this.readFront(items, added, heights);
      // `near` was read from the items before those put in front.
      const at = { from: near.from + added, to: near.to + added };
      for (const key of changed) this.put(this.indexOf(key, at), heights.get(key));
    } else return this.sizes;
    // Filled in place while the list keeps its length: this runs on every frame of a scroll.
    const sizes = this.sizes.length === items.length ? this.sizes : new Array<number>(items.length);
    let aroundMessages = 0;
    let messages = 0;
    for (let i = 0; i < items.length; i += 1) {
      const px = this.measured[i];
      const kind = this.kindOf[i];
      if (!Number.isNaN(px)) sizes[i] = px;
      else sizes[i] = this.count[kind] > 0 ? this.sum[kind] / this.count[kind] : this.fallbackPx;
      if (kind === msgKind) messages += 1;
      if (kind !== startKind && kind !== pendingKind) aroundMessages += sizes[i];
    }
    this.sizes = sizes;
    this.perMessage = messages > 0 ? aroundMessages / messages : this.fallbackPx;
    return sizes;
  }

  private readAll(items: readonly TimelineItem[], heights: ReadonlyMap<string, number>) {
    this.items = items;
    this.keyIndex = null;
    this.kindOf = new Uint8Array(items.length);
    this.measured = new Float64Array(items.length).fill(Number.NaN);
    this.sum.fill(0);
    this.count.fill(0);
    for (let i = 0; i < items.length; i += 1) {
      this.kindOf[i] = kinds.indexOf(items[i].type);
      // A list just opened has nothing measured: no key need be looked up.
      if (heights.size > 0) this.put(i, heights.get(items[i].key));
    }
  }

  // How many items `items` has in front of the ones last read, which follow them unchanged
  // (the same objects); -1 when they are not all there.
  private addedInFront(items: readonly TimelineItem[]): number {
    const old = this.items;
    if (items === old) return 0;
    if (!old || items.length <= old.length) return -1;
    const added = items.length - old.length;
    for (let i = 0; i < old.length; i += 1) if (items[added + i] !== old[i]) return -1;
    return added;
  }

  private readFront(items: readonly TimelineItem[], added: number, heights: ReadonlyMap<string, number>) {
    this.items = items;
    const kindOf = new Uint8Array(items.length);
    kindOf.set(this.kindOf, added);
    this.kindOf = kindOf;
    const measured = new Float64Array(items.length).fill(Number.NaN, 0, added);
    measured.set(this.measured, added);
    this.measured = measured;
    for (let i = 0; i < added; i += 1) {
      this.kindOf[i] = kinds.indexOf(items[i].type);
      this.keyIndex?.set(items[i].key, items.length - i);
      this.put(i, heights.get(items[i].key));
    }
  }

  private put(index: number, px: number | undefined) {
    if (index < 0 || px === undefined) return;
    const kind = this.kindOf[index];
    const old = this.measured[index];
    if (!Number.isNaN(old)) this.sum[kind] -= old;
    else this.count[kind] += 1;
    this.sum[kind] += px;
    this.measured[index] = px;
  }

  private indexOf(key: string, near: { from: number; to: number }): number {
    const items = this.items!;
    for (let i = Math.max(0, near.from); i < Math.min(items.length, near.to); i += 1)
      if (items[i].key === key) return i;
    if (!this.keyIndex) this.keyIndex = new Map(items.map((item, i) => [item.key, items.length - i]));
    const fromEnd = this.keyIndex.get(key);
    return fromEnd === undefined ? -1 : items.length - fromEnd;
  }
}
