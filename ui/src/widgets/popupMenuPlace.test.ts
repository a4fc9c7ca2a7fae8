import { describe, expect, it } from "vitest";
import { opensUpward } from "./popupMenuPlace";

describe("opensUpward", () => {
  const seen = { top: 0, bottom: 800 };
  it.each([
    ["room below", { top: 100, bottom: 140 }, 150, false],
    ["just enough room below, the edge kept", { top: 600, bottom: 642 }, 150, false],
    ["too little room below, more above", { top: 660, bottom: 700 }, 150, true],
    ["too little room either way, less above", { top: 60, bottom: 100 }, 780, false],
    ["too little room either way, more above", { top: 500, bottom: 540 }, 780, true],
  ])("%s", (_, button, menuHeight, upward) => {
    expect(opensUpward(button, menuHeight, seen)).toBe(upward);
  });

  it("measures against what can be seen, not the window", () => {
    expect(opensUpward({ top: 400, bottom: 440 }, 150, { top: 100, bottom: 500 })).toBe(true);
    expect(opensUpward({ top: 400, bottom: 440 }, 150, { top: 100, bottom: 800 })).toBe(false);
  });
});
