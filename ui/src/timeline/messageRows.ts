// The drawn message rows of a timeline, found in its markup.

export function messageAt(target: EventTarget | null): HTMLElement | null {
  return target instanceof Element ? target.closest<HTMLElement>(".tl-msg[data-id]") : null;
}

export function messageRows(box: HTMLElement | null): HTMLElement[] {
  return [...(box?.querySelectorAll<HTMLElement>(".tl-msg[data-id]") ?? [])];
}

// The message row held in view, where it stood and where the box was scrolled at that moment:
// the first row whose top is in view, as the one above it, mostly hidden, can change its own
// height (its sender's name goes when older messages from the same sender come before it), which
// would move every row the person sees. A row taller than the view is held when no top is in
// view. None when no row is in view (a fast scroll left the drawn rows behind): holding a row
// below the view would pull the view back to the rows drawn before the scroll.
export type HeldRow = { seq: string; offset: number; scrollTop: number };

function rowOffset(box: HTMLElement, row: HTMLElement): number {
  return row.getBoundingClientRect().top - box.getBoundingClientRect().top;
}

export function holdTopRow(box: HTMLElement): HeldRow | null {
  let covering: { row: HTMLElement; offset: number } | null = null;
  for (const row of box.querySelectorAll<HTMLElement>(".tl-msg[data-id]")) {
    const offset = rowOffset(box, row);
    if (offset >= box.clientHeight) break;
    if (offset >= 0) return { seq: row.dataset.seq!, offset, scrollTop: box.scrollTop };
    if (offset + row.offsetHeight > 8) covering = { row, offset };
  }
  return covering && { seq: covering.row.dataset.seq!, offset: covering.offset, scrollTop: box.scrollTop };
}

// How far the held row moved on screen since it was held; 0 when it is no longer drawn.
export function heldRowMoved(box: HTMLElement, held: HeldRow): number {
  const row = box.querySelector<HTMLElement>(`.tl-msg[data-seq="${held.seq}"]`);
  return row ? rowOffset(box, row) - held.offset : 0;
}

// Whether the drawn rows reach the top of the view: the spacer standing for the rows left out
// above is empty, or lies wholly above the view.
export function drawnToTop(box: HTMLElement): boolean {
  const spacer = box.querySelector<HTMLElement>(".tl-spacer");
  if (!spacer || spacer.offsetHeight === 0) return true;
  return spacer.getBoundingClientRect().bottom <= box.getBoundingClientRect().top;
}
