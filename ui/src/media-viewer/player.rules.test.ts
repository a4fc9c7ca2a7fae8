import { describe, expect, it } from "vitest";
import {
  controlOwnsKey,
  playerKey,
  playerSettings,
  rememberedStart,
  shouldRemember,
  type KeyTarget,
} from "./player.rules";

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

describe("video player keys", () => {
  it.each([
    [" ", false, { kind: "toggle" }],
    ["K", false, { kind: "toggle" }],
    ["j", false, { kind: "seekBy", seconds: -10 }],
    ["l", false, { kind: "seekBy", seconds: 10 }],
    [",", false, { kind: "seekBy", seconds: -5 }],
    [".", false, { kind: "seekBy", seconds: 5 }],
    ["m", false, { kind: "mute" }],
    ["f", false, { kind: "fullScreen" }],
    ["Escape", false, { kind: "leaveFullScreen" }],
    ["ArrowUp", false, { kind: "volumeBy", step: 0.1, unmute: true }],
    ["ArrowDown", false, { kind: "volumeBy", step: -0.1, unmute: false }],
    ["7", false, { kind: "seekTo", fraction: 0.7 }],
    ["0", false, { kind: "seekTo", fraction: 0 }],
    ["k", true, null],
    ["x", false, null],
  ])("%j (modified %s) does %j", (key, modified, action) => expect(playerKey(key, modified)).toEqual(action));
});

describe("keys left to the focused control", () => {
  it.each<[KeyTarget, string, boolean]>([
    ["text", "k", true],
    ["text", " ", true],
    ["range", "ArrowUp", true],
    ["range", "Home", true],
    ["range", " ", false],
    ["range", "m", false],
    ["button", " ", true],
    ["button", "ArrowUp", false],
    ["list", "ArrowDown", true],
    ["list", "k", false],
    ["other", " ", false],
  ])("%s with %j: %s", (target, key, owned) => expect(controlOwnsKey(target, key)).toBe(owned));
});
