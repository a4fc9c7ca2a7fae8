// The scroll position the timeline draws around, and how wide it draws. Drawing a row costs a
// few milliseconds in WebKit, so a fast scroll (a fling, a drag of the scroll bar) draws only the
// rows in view and a little more, and the wide margin that makes slow scrolling free of redraws
// comes back once the scroll rests. A chat just opened starts hurried too, so its first frame
// draws only what shows.

export interface ScrollPosition {
  top: number;
  client: number;
  hurried: boolean;
}

// Past the view on each side, settled and hurried.
export const settledMarginPx = 1200;
export const hurriedMarginPx = 100;
// A shorter move than this draws the same rows (they are within the margin), so it does not
// redraw; hurried, the margin is narrow, so the step is too.
export const settledStepPx = 300;
export const hurriedStepPx = 100;
// How long the scroll must rest before the wide margin is drawn.
export const restMs = 150;

export function drawMargin(scroll: ScrollPosition | null): number {
  return scroll === null || scroll.hurried ? hurriedMarginPx : settledMarginPx;
}

// The position after the view scrolled to `top` with a viewport `client` high: the same object
// when the drawn rows still cover it; hurried when the move left the wide margin behind. At the
// end the list draws its end wherever the top was, so the end following what was added below (a
// chat just opened whose rows took their real heights) draws nothing anew either.
export function scrolledTo(now: ScrollPosition | null, top: number, client: number, atEnd = false): ScrollPosition {
  if (now === null) return { top, client, hurried: true };
  const moved = Math.abs(now.top - top);
  if (now.client === client && (atEnd || moved < (now.hurried ? hurriedStepPx : settledStepPx))) return now;
  return { top, client, hurried: now.hurried || moved >= settledMarginPx };
}

// The position once the scroll rested at `top`.
export function rested(now: ScrollPosition | null, top: number, client: number): ScrollPosition | null {
  return now?.hurried ? { top, client, hurried: false } : now;
}
