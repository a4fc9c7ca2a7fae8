import { describe, expect, it } from "vitest";
import { tileShowsEnough, tileTransform } from "./growFromTile.rules";

const area = { left: 0, top: 100, width: 600, height: 500 };
const tile = (left: number, top: number) => ({ left, top, width: 200, height: 100 });

describe("growing the photo out of its tile", () => {
  it.each([
    ["wholly inside", tile(50, 200), true],
    ["half above the top", tile(50, 50), true],
    ["more than half below the bottom", tile(50, 560), false],
    ["only 5 px showing", tile(50, 595), false],
    ["beside the area", tile(700, 200), false],
  ])("a tile %s: %s", (_name, box, grows) => expect(tileShowsEnough(box, area)).toBe(grows));

  it("moves the photo's centre onto the tile's and covers it", () => {
    expect(
      tileTransform({ left: 0, top: 0, width: 100, height: 50 }, { left: 100, top: 100, width: 400, height: 300 }),
    ).toBe("translate(-250px, -225px) scale(0.25)");
  });
});
