import { describe, expect, it } from "vitest";
import { menuPlace } from "./menuPlace";

const window = { width: 1280, height: 800 };
const menu = { width: 200, height: 300 };
const tallMenu = { width: 200, height: 700 };

describe("where the message menu floats", () => {
  it.each([
    ["below and after the point", { x: 500, y: 100 }, menu, "ltr", { left: 500, top: 100 }],
    ["before the point right to left", { x: 500, y: 100 }, menu, "rtl", { left: 300, top: 100 }],
    ["above the point near the bottom", { x: 500, y: 600 }, menu, "ltr", { left: 500, top: 300 }],
    ["inside the end edge", { x: 1200, y: 100 }, menu, "ltr", { left: 1072, top: 100 }],
    ["inside the start edge right to left", { x: 100, y: 100 }, menu, "rtl", { left: 8, top: 100 }],
    ["under the top edge when it fits neither way", { x: 500, y: 200 }, tallMenu, "ltr", { left: 500, top: 8 }],
  ] as const)("%s", (_what, at, size, dir, place) => {
    expect(menuPlace(at, size, window, dir)).toEqual(place);
  });
});
