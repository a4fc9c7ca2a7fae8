import { describe, expect, it } from "vitest";
import { matchesShortcut, shortcutLabel, type KeyPress } from "./keys";
import { zoomKeyAction } from "../look/zoomKeys";

const press = (key: string, code: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key,
  code,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});

describe("matchesShortcut", () => {
  it.each<[string, KeyPress, boolean, boolean]>([
    ["mod+k", press("k", "KeyK", { ctrlKey: true }), false, true],
    ["mod+k", press("ن", "KeyK", { ctrlKey: true }), false, true],
    ["mod+k", press("k", "KeyK", { metaKey: true }), true, true],
    ["mod+k", press("k", "KeyK", { ctrlKey: true }), true, false],
    ["mod+k", press("k", "KeyK", { ctrlKey: true, metaKey: true }), false, false],
    ["mod+k", press("k", "KeyK", { ctrlKey: true, altKey: true }), false, false],
    ["mod+k", press("K", "KeyK", { ctrlKey: true, shiftKey: true }), false, false],
    ["mod+shift+f", press("F", "KeyF", { ctrlKey: true, shiftKey: true }), false, true],
    ["mod+,", press("و", "Comma", { ctrlKey: true }), false, true],
    ["mod+/", press("/", "Slash", { ctrlKey: true }), false, true],
    ["mod+1", press("١", "Digit1", { ctrlKey: true }), false, true],
    ["alt+arrowdown", press("ArrowDown", "ArrowDown", { altKey: true }), false, true],
    ["alt+arrowdown", press("ArrowDown", "ArrowDown", { altKey: true, ctrlKey: true }), false, false],
    ["escape", press("Escape", "Escape"), false, true],
  ])("%s against %j (mac %s) is %s", (shortcut, key, mac, matches) => {
    expect(matchesShortcut(key, shortcut, mac)).toBe(matches);
  });

  it.each([
    ["mod+k", false, "Ctrl K"],
    ["mod+shift+u", false, "Ctrl Shift U"],
    ["mod+shift+u", true, "⇧⌘U"],
    ["mod+,", false, "Ctrl ,"],
  ])("%s is labelled %j (mac %s)", (shortcut, mac, label) => {
    expect(shortcutLabel(shortcut, mac)).toBe(label);
  });
});

describe("zoomKeyAction", () => {
  it.each<[KeyPress, boolean, string | null]>([
    [press("=", "Equal", { ctrlKey: true }), false, "bigger"],
    [press("+", "Equal", { ctrlKey: true, shiftKey: true }), false, "bigger"],
    [press("+", "NumpadAdd", { ctrlKey: true }), false, "bigger"],
    [press("-", "Minus", { ctrlKey: true }), false, "smaller"],
    [press("-", "NumpadSubtract", { ctrlKey: true }), false, "smaller"],
    [press("0", "Digit0", { ctrlKey: true }), false, "reset"],
    [press("٠", "Digit0", { ctrlKey: true }), false, "reset"],
    [press("0", "Numpad0", { ctrlKey: true }), false, "reset"],
    [press(")", "Digit0", { ctrlKey: true, shiftKey: true }), false, null],
    [press("=", "Equal", { ctrlKey: true, altKey: true }), false, null],
    [press("=", "Equal", { ctrlKey: true }), true, null],
    [press("=", "Equal", { metaKey: true }), true, "bigger"],
    [press("=", "Equal"), false, null],
  ])("%j on mac %s gives %s", (key, mac, action) => {
    expect(zoomKeyAction(key, mac)).toBe(action);
  });
});
