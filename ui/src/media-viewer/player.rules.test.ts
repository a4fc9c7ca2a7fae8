import { describe, expect, it } from "vitest";
import { playerSettings, rememberedStart, shouldRemember } from "./player.rules";

describe("video player settings", () => {
  it.each([
    ["stored values", { volume: 0.4, muted: true, rate: 1.5 }, { volume: 0.4, muted: true, rate: 1.5 }],
    ["out of range values", { volume: 3, muted: "yes", rate: 3 }, { volume: 1, muted: false, rate: 1 }],
    ["nothing useful", {}, { volume: 1, muted: false, rate: 1 }],
  ])("reads %s", (_name, stored, settings) => expect(playerSettings(stored)).toEqual(settings));

  it("reads no settings from a non-object", () => expect(playerSettings("1")).toBeUndefined());

  it.each([
    [3, 60, false],
    [6, 60, true],
    [56, 60, false],
    [30, NaN, false],
  ])("a video left at %s of %s is remembered: %s", (at, length, kept) => expect(shouldRemember(at, length)).toBe(kept));

  it.each([
    [30, 60, 30],
    [59.5, 60, null],
    [undefined, 60, null],
  ])("a remembered %s of %s restarts at %s", (at, length, start) => expect(rememberedStart(at, length)).toBe(start));
});
