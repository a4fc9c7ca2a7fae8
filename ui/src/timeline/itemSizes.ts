// The height each timeline item takes: its measured height once it has been drawn, else the
// average of the drawn items of its kind (a gap is far lower than a message), else a fixed guess.
// Close guesses keep the spacers near the real height of what they stand for, so a fast scroll
// that draws only some of the items lands where the person aimed.

import type { TimelineItem } from "./timeline.rules";

export function itemSizes(
  items: readonly TimelineItem[],
  measured: ReadonlyMap<string, number>,
  fallbackPx: number,
): number[] {
  const sizes = new Array<number>(items.length);
  const sum = new Map<TimelineItem["type"], { px: number; count: number }>();
  for (let i = 0; i < items.length; i += 1) {
    const px = measured.get(items[i].key);
    sizes[i] = px ?? -1;
    if (px === undefined) continue;
    const kind = sum.get(items[i].type);
    if (kind) {
      kind.px += px;
      kind.count += 1;
    } else sum.set(items[i].type, { px, count: 1 });
  }
  for (let i = 0; i < items.length; i += 1) {
    if (sizes[i] >= 0) continue;
    const kind = sum.get(items[i].type);
    sizes[i] = kind ? kind.px / kind.count : fallbackPx;
  }
  return sizes;
}
