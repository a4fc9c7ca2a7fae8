// The height each timeline item takes: its measured height once it has been drawn, else the
// average of the drawn items of its kind (a gap is far lower than a message), else a fixed guess.
// Close guesses keep the spacers near the real height of what they stand for, so a fast scroll
// that draws only some of the items lands where the person aimed.
//
// Worked out on every render of a list of thousands of items, so the sizes are kept from one
// render to the next: while the items stay the same, only the heights measured since are read,
// and when older items were put in front of the same ones, only theirs. The kept arrays hold the
// items at their end with room in front, so older items are written into that room, and the
// arrays are made anew (twice as long) only when it runs out: a scroll to the top of a long chat
// puts items in front hundreds at a time.

import type { WindowRange } from "../lib/listWindow";
import type { MeasuredHeights } from "../lib/useMeasuredHeights";
import type { TimelineItem } from "./timeline.rules";

const kinds: readonly TimelineItem["type"][] = ["start", "day", "nd", "gap", "msg", "pending"];
const startKind = kinds.indexOf("start");
const msgKind = kinds.indexOf("msg");
const pendingKind = kinds.indexOf("pending");

export class ItemSizes {
  private items: readonly TimelineItem[] | null = null;
  // The items take the last `items.length` places of each array; `at` is the first of them.
  private at = 0;
  private kindOf = new Uint8Array(0);
  // NaN where not measured yet.
  private measured = new Float64Array(0);
  private sizes = new Float64Array(0);
  private view = new Float64Array(0);
  // At `at + i`, the px of the items before item i; one place longer than the others, for the end.
  private prefix = new Float64Array(1);
  private sum = new Float64Array(kinds.length);
  private count = new Uint32Array(kinds.length);
  // Each kind's px for the items of it not measured.
  private guess = new Float64Array(kinds.length);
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

  // The px of the items before `index` of those last given to `of`.
  before(index: number): number {
    return this.prefix[this.at + index];
  }

  // The px of all the items last given to `of`.
  get total(): number {
    return this.prefix[this.prefix.length - 1];
  }

  // The items within `margin` px of the viewport, the `keep` index always included, as
  // `windowRange` finds them over the sizes last worked out, but found from the kept sums.
  range(top: number, client: number, margin: number, keep: number | null = null): WindowRange {
    const length = this.sizes.length - this.at;
    const low = top - margin;
    const high = top + client + margin;
    // The first item that ends past `low`, and the first that starts at `high` or past it: the
    // items between them are drawn.
    let from = this.firstWhere(length, (i) => this.before(i + 1) > low);
    let to = this.firstWhere(length, (i) => this.before(i) >= high);
    if (keep !== null && keep >= 0 && keep < length) {
      if (from >= to) [from, to] = [keep, keep + 1];
      else [from, to] = [Math.min(from, keep), Math.max(to, keep + 1)];
    }
    if (from >= to) return { from: 0, to: 0, before: 0, after: this.total };
    const before = this.before(from);
    return { from, to, before, after: this.total - before - (this.before(to) - before) };
  }

  // The first index below `length` for which `holds`, which holds for every index after it too;
  // `length` when there is none.
  private firstWhere(length: number, holds: (index: number) => boolean): number {
    let low = 0;
    let high = length;
    while (low < high) {
      const mid = (low + high) >>> 1;
      if (holds(mid)) high = mid;
      else low = mid + 1;
    }
    return low;
  }

  // `near` is where in the list the heights measured since last time most likely are (the rows
  // last drawn), to find them without an index of every key. The answer is refilled by the next
  // call, so it is read, never kept.
  of(items: readonly TimelineItem[], heights: MeasuredHeights, near: { from: number; to: number }): ArrayLike<number> {
    const changed = heights.takeChanged();
    const added = this.addedInFront(items);
    if (added < 0) this.readAll(items, heights);
    else if (added > 0 || changed.size > 0) {
      if (added > 0) this.readFront(items, added, heights);
      // `near` was read from the items before those put in front.
      const at = { from: near.from + added, to: near.to + added };
      for (const key of changed) this.put(this.indexOf(key, at), heights.get(key));
    } else return this.shown();
    const { guess } = this;
    for (let kind = 0; kind < kinds.length; kind += 1)
      guess[kind] = this.count[kind] > 0 ? this.sum[kind] / this.count[kind] : this.fallbackPx;
    const { kindOf, measured, sizes, prefix } = this;
    let y = 0;
    let aroundMessages = 0;
    let messages = 0;
    for (let i = this.at; i < sizes.length; i += 1) {
      const px = measured[i];
      const kind = kindOf[i];
      const size = Number.isNaN(px) ? guess[kind] : px;
      sizes[i] = size;
      prefix[i] = y;
      y += size;
      if (kind === msgKind) messages += 1;
      if (kind !== startKind && kind !== pendingKind) aroundMessages += size;
    }
    prefix[sizes.length] = y;
    this.perMessage = messages > 0 ? aroundMessages / messages : this.fallbackPx;
    return this.shown();
  }

  private shown(): Float64Array {
    if (this.view.buffer !== this.sizes.buffer || this.view.length !== this.sizes.length - this.at)
      this.view = this.sizes.subarray(this.at);
    return this.view;
  }

  private readAll(items: readonly TimelineItem[], heights: ReadonlyMap<string, number>) {
    this.items = items;
    this.keyIndex = null;
    this.at = 0;
    this.kindOf = new Uint8Array(items.length);
    this.measured = new Float64Array(items.length).fill(Number.NaN);
    this.sizes = new Float64Array(items.length);
    this.prefix = new Float64Array(items.length + 1);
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
    if (this.at < added) this.makeRoom(items.length);
    this.at -= added;
    this.measured.fill(Number.NaN, this.at, this.at + added);
    for (let i = 0; i < added; i += 1) {
      this.kindOf[this.at + i] = kinds.indexOf(items[i].type);
      this.keyIndex?.set(items[i].key, items.length - i);
      this.put(i, heights.get(items[i].key));
    }
  }

  // Arrays with room in front for at least `length` items in all, the kept ones moved to their end.
  private makeRoom(length: number) {
    const kept = this.sizes.length - this.at;
    const room = Math.max(length, 2 * this.sizes.length);
    const from = room - kept;
    const kindOf = new Uint8Array(room);
    kindOf.set(this.kindOf.subarray(this.at), from);
    const measured = new Float64Array(room);
    measured.set(this.measured.subarray(this.at), from);
    this.kindOf = kindOf;
    this.measured = measured;
    this.sizes = new Float64Array(room);
    this.prefix = new Float64Array(room + 1);
    this.at = from;
  }

  // `index` counts from the first item.
  private put(index: number, px: number | undefined) {
    if (index < 0 || px === undefined) return;
    const place = this.at + index;
    const kind = this.kindOf[place];
    const old = this.measured[place];
    if (!Number.isNaN(old)) this.sum[kind] -= old;
    else this.count[kind] += 1;
    this.sum[kind] += px;
    this.measured[place] = px;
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
