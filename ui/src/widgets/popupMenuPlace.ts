// Whether a button's menu opens above it: only when it would run past the bottom of what can be
// seen and there is more room above the button than below it.

export interface Span {
  top: number;
  bottom: number;
}

// Kept between the menu and the edge it would otherwise touch.
const edgePx = 8;

export function opensUpward(button: Span, menuHeight: number, seen: Span): boolean {
  if (button.bottom + menuHeight + edgePx <= seen.bottom) return false;
  return button.top - seen.top > seen.bottom - button.bottom;
}

// The part of the window that `element`'s ancestors leave visible, from top to bottom.
export function visibleSpan(element: Element): Span {
  const seen = { top: 0, bottom: window.innerHeight };
  for (let box = element.parentElement; box; box = box.parentElement) {
    if (getComputedStyle(box).overflowY === "visible") continue;
    const rect = box.getBoundingClientRect();
    seen.top = Math.max(seen.top, rect.top);
    seen.bottom = Math.min(seen.bottom, rect.bottom);
  }
  return seen;
}
