import { describe, expect, it } from "vitest";
import {
  appliedLook,
  appliedTheme,
  defaultLook,
  gifsPlay,
  lookText,
  parseLook,
  parseMotionScale,
  parseThemePref,
  stepSize,
  type LookPrefs,
  type SystemLook,
} from "./lookPrefs";

const plainSystem: SystemLook = { dark: false, moreContrast: false, reducedMotion: false };

describe("theme", () => {
  it.each([
    ["light", false, "light"],
    ["dark", false, "dark"],
    [null, true, "dark"],
    [null, false, "light"],
    ["sepia", true, "dark"],
  ])("stored %j with a dark system %s shows %s", (stored, dark, theme) => {
    expect(appliedTheme(parseThemePref(stored), { dark })).toBe(theme);
  });
});

describe("parseLook", () => {
  it.each<[string | null, LookPrefs]>([
    [null, defaultLook],
    ["not json", defaultLook],
    ["[1]", defaultLook],
    ['{"size":1.1,"density":"compact"}', { ...defaultLook, density: "compact" }],
    [
      '{"size":1.25,"contrast":"more","gifs":"off","motion":"reduced"}',
      { ...defaultLook, size: 1.25, contrast: "more", gifs: "off", motion: "reduced" },
    ],
    ['{"size":"1.12","density":"tight","motion":"full"}', { ...defaultLook, motion: "full" }],
  ])("%j reads as the expected settings", (stored, prefs) => {
    expect(parseLook(stored)).toEqual(prefs);
  });

  it("removes the key when every member is its default again", () => {
    expect(lookText({ ...defaultLook })).toBeNull();
    expect(JSON.parse(lookText({ ...defaultLook, gifs: "on" }) ?? "")).toEqual({ ...defaultLook, gifs: "on" });
  });
});

describe("stepSize", () => {
  it.each([
    [1, 1, 1.12],
    [1.12, 1, 1.25],
    [1.25, 1, 1.25],
    [1, -1, 0.9],
    [0.9, -1, 0.9],
  ] as const)("%d stepped by %d is %d", (size, direction, next) => {
    expect(stepSize(size, direction)).toBe(next);
  });
});

describe("appliedLook", () => {
  it.each<[Partial<LookPrefs>, Partial<SystemLook>, ReturnType<typeof appliedLook>, boolean]>([
    [{}, {}, { density: null, contrast: null, motion: "full", zoom: 1 }, true],
    [
      {},
      { reducedMotion: true, moreContrast: true },
      { density: null, contrast: "more", motion: "reduced", zoom: 1 },
      false,
    ],
    [{ gifs: "on" }, { reducedMotion: true }, { density: null, contrast: null, motion: "reduced", zoom: 1 }, true],
    [
      { motion: "full", contrast: "normal" },
      { reducedMotion: true, moreContrast: true },
      { density: null, contrast: null, motion: "full", zoom: 1 },
      false,
    ],
    [
      { density: "compact", size: 1.12, gifs: "off" },
      {},
      { density: "compact", contrast: null, motion: "full", zoom: 1.12 },
      false,
    ],
  ])("%j on %j", (prefs, system, applied, gifs) => {
    const look = { ...defaultLook, ...prefs };
    const sys = { ...plainSystem, ...system };
    expect(appliedLook(look, sys)).toEqual(applied);
    expect(gifsPlay(look, sys)).toBe(gifs);
  });
});

describe("parseMotionScale", () => {
  it.each([
    ["4", 4],
    ["0.5", 0.5],
    ["50", 50],
    ["51", 1],
    ["0", 1],
    ["-2", 1],
    ["fast", 1],
    ["", 1],
    [null, 1],
  ])("%j scales by %d", (stored, scale) => {
    expect(parseMotionScale(stored)).toBe(scale);
  });
});
