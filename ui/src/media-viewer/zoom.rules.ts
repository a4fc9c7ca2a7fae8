// The photo view's zoom and pan: zoom stays between 1 and 4, and the offset never shows empty
// space beyond the zoomed photo's edges.

export const minZoom = 1;
export const maxZoom = 4;
export const clickZoom = 2.5;

export interface View {
  zoom: number;
  x: number;
  y: number;
}

export const restingView: View = { zoom: 1, x: 0, y: 0 };

export function clampZoom(zoom: number): number {
  return Math.min(maxZoom, Math.max(minZoom, zoom));
}

function clampAxis(offset: number, zoom: number, size: number): number {
  const limit = ((zoom - 1) * size) / 2;
  // No signed zero: a resting view is the same value however it got there.
  return Math.min(limit, Math.max(-limit, offset)) || 0;
}

export function clampView(view: View, width: number, height: number): View {
  const zoom = clampZoom(view.zoom);
  return { zoom, x: clampAxis(view.x, zoom, width), y: clampAxis(view.y, zoom, height) };
}

// Zooms so the point under the pointer (relative to the photo's centre) stays where it is.
export function zoomAt(view: View, zoom: number, pointX: number, pointY: number, width: number, height: number): View {
  const next = clampZoom(zoom);
  const ratio = next / view.zoom;
  return clampView(
    { zoom: next, x: pointX - (pointX - view.x) * ratio, y: pointY - (pointY - view.y) * ratio },
    width,
    height,
  );
}

export const wheelZoom = (view: View, deltaY: number) => view.zoom * Math.exp(-deltaY / 120);

export const panBy = (view: View, dx: number, dy: number, width: number, height: number): View =>
  clampView({ ...view, x: view.x + dx, y: view.y + dy }, width, height);
