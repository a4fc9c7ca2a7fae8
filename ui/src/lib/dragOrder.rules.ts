// Where a dragged row lands among the rows of a reorderable block, and the order that gives.

export const dragStartPx = 5;

// `mids` are the rows' vertical middles before the drag, in order; the dragged row's own middle
// has moved by `dy`. The answer is the index it would take.
export function dropIndex(mids: readonly number[], from: number, dy: number): number {
  const at = mids[from]! + dy;
  let index = 0;
  for (let i = 0; i < mids.length; i += 1) if (i !== from && mids[i]! <= at) index += 1;
  return index;
}

export function movedTo<T>(items: readonly T[], from: number, to: number): T[] {
  const next = [...items];
  const [item] = next.splice(from, 1);
  next.splice(to, 0, item!);
  return next;
}

// How far each row shifts while the dragged one hovers at `to`: the rows it passed make room.
export function shiftOf(index: number, from: number, to: number, step: number): number {
  if (index === from) return 0;
  if (from < to && index > from && index <= to) return -step;
  if (from > to && index >= to && index < from) return step;
  return 0;
}
