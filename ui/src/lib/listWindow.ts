// Which items of a long list are drawn: those within a margin of the viewport, spacers of the
// left-out items' height standing for the rest. Pure, so the views only measure and apply.

export interface WindowRange {
  from: number; // first rendered item index
  to: number; // one past the last
  before: number; // px of the items left out above
  after: number; // px of the items left out below
}

// Render only the items within `margin` px of the viewport, the `keep` index always included.
export function windowRange(
  heights: readonly number[],
  top: number,
  client: number,
  margin: number,
  keep: number | null = null,
): WindowRange {
  let from = heights.length;
  let to = 0;
  let y = 0;
  let before = 0;
  const low = top - margin;
  const high = top + client + margin;
  for (let i = 0; i < heights.length; i += 1) {
    const bottom = y + heights[i];
    if ((bottom > low && y < high) || i === keep) {
      if (i < from) {
        from = i;
        before = y;
      }
      to = i + 1;
    }
    y = bottom;
  }
  if (from > to) return { from: 0, to: 0, before: 0, after: y };
  let shown = 0;
  for (let i = from; i < to; i += 1) shown += heights[i];
  return { from, to, before, after: y - before - shown };
}

// A drawn list in order: runs of drawn items and the gaps (in px) between them.
export type WindowPart = { kind: "items"; from: number; to: number } | { kind: "gap"; px: number };

// The items near the viewport, and besides them each of the `kept` indexes alone (the focused
// row, the selected one), however far from the viewport, with gaps standing for what is between.
export function windowParts(
  heights: readonly number[],
  top: number,
  client: number,
  margin: number,
  kept: readonly number[],
): WindowPart[] {
  const range = windowRange(heights, top, client, margin);
  const runs: Array<[number, number]> = range.to > range.from ? [[range.from, range.to]] : [];
  for (const index of kept) {
    if (index < 0 || index >= heights.length || runs.some(([from, to]) => index >= from && index < to)) continue;
    runs.push([index, index + 1]);
  }
  runs.sort((a, b) => a[0] - b[0]);
  const parts: WindowPart[] = [];
  let at = 0;
  const gap = (from: number, to: number) => {
    let px = 0;
    for (let i = from; i < to; i += 1) px += heights[i];
    parts.push({ kind: "gap", px });
  };
  for (const [from, to] of runs) {
    if (from > at) gap(at, from);
    const last = parts.at(-1);
    if (last?.kind === "items" && last.to === from) last.to = to;
    else parts.push({ kind: "items", from, to });
    at = to;
  }
  if (heights.length > at) gap(at, heights.length);
  return parts;
}

// The scroll top that brings the item at `index` fully into view, moving as little as possible.
export function scrollTopShowing(heights: readonly number[], index: number, top: number, client: number): number {
  let y = 0;
  for (let i = 0; i < index; i += 1) y += heights[i];
  const bottom = y + (heights[index] ?? 0);
  if (y < top) return y;
  if (bottom > top + client) return bottom - client;
  return top;
}
