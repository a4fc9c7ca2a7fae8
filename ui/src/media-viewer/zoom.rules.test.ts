import { describe, expect, it } from "vitest";
import { clampView, panBy, restingView, wheelZoom, zoomAt } from "./zoom.rules";

const [w, h] = [400, 300];

describe("photo zoom and pan", () => {
  it.each([
    ["a wheel far in stops at 4", wheelZoom({ zoom: 3, x: 0, y: 0 }, -1200), 4],
    ["a wheel far out stops at 1", wheelZoom({ zoom: 2, x: 0, y: 0 }, 1200), 1],
    ["one notch in multiplies by e", wheelZoom(restingView, -120), Math.E],
  ])("%s", (_name, zoom, expected) => expect(zoomAt(restingView, zoom, 0, 0, w, h).zoom).toBeCloseTo(expected));

  it("keeps the point under the pointer still", () => {
    const view = zoomAt(restingView, 2, 50, -40, w, h);
    // The photo point under the pointer, (50, -40) at zoom 1, is drawn at offset + point × zoom.
    expect([view.x + 50 * 2, view.y - 40 * 2]).toEqual([50, -40]);
    expect(view).toEqual({ zoom: 2, x: -50, y: 40 });
  });

  it.each([
    ["at zoom 1 nothing moves", { zoom: 1, x: 30, y: -30 }, { zoom: 1, x: 0, y: 0 }],
    ["at zoom 2 the offset stops at half a size", { zoom: 2, x: 999, y: -999 }, { zoom: 2, x: 200, y: -150 }],
    ["at zoom 4 it stops at one and a half sizes", { zoom: 4, x: -999, y: 999 }, { zoom: 4, x: -600, y: 450 }],
    ["zoom beyond 4 comes back to 4", { zoom: 9, x: 0, y: 0 }, { zoom: 4, x: 0, y: 0 }],
  ])("%s", (_name, view, expected) => expect(clampView(view, w, h)).toEqual(expected));

  it("pans within the limits", () => {
    const zoomed = { zoom: 2, x: 0, y: 0 };
    expect(panBy(zoomed, 150, 0, w, h)).toEqual({ zoom: 2, x: 150, y: 0 });
    expect(panBy(panBy(zoomed, 150, 0, w, h), 150, 0, w, h)).toEqual({ zoom: 2, x: 200, y: 0 });
  });
});
