// Where the message menu floats: from the point it was opened at (the pointer, or the corner of
// the bubble or its button), spreading towards the end side of the page's direction, and turned
// back inside the window where it would run over an edge.

export interface Size {
  width: number;
  height: number;
}

// Kept between the menu and the window's edges.
const edgePx = 8;

export function menuPlace(
  at: { x: number; y: number },
  menu: Size,
  window: Size,
  dir: "ltr" | "rtl",
): { left: number; top: number } {
  const wanted = dir === "rtl" ? at.x - menu.width : at.x;
  const left = Math.max(edgePx, Math.min(wanted, window.width - menu.width - edgePx));
  const fitsBelow = at.y + menu.height + edgePx <= window.height;
  const top = fitsBelow ? at.y : Math.max(edgePx, at.y - menu.height);
  return { left, top };
}
