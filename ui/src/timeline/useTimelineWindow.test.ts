import { describe, expect, it } from "vitest";
import { buildAheadMessages, earlierToBuild } from "./useTimelineWindow";

describe("how many earlier messages the view builds", () => {
  it.each([
    ["none are left", 0, 5000, 50, 100, 0],
    ["the view stays below them", 900, 0, 50, 100, 0],
    ["a reach into them builds as many again as are built", 900, 10, 50, 100, 100],
    ["a reach far into them covers it", 900, 10_000, 50, 100, 200],
    ["never more than there are", 900, 1_000_000, 50, 100, 900],
    ["a long chat builds in steps, however many are built", 9000, 10, 50, 5000, buildAheadMessages],
    ["but always what the reach covers", 9000, 50 * 1000, 50, 5000, 1000],
  ])("%s", (_, earlier, reach, messagePx, builtItems, expected) => {
    expect(earlierToBuild(earlier, reach, messagePx, builtItems)).toBe(expected);
  });
});
