import { describe, expect, it } from "vitest";
import { chosenView, isSwallowedKey } from "./webViewGuards";

const key = (key: string, code: string, mods: { ctrlKey?: boolean; metaKey?: boolean; shiftKey?: boolean } = {}) => ({
  key,
  code,
  ctrlKey: mods.ctrlKey ?? false,
  metaKey: mods.metaKey ?? false,
  shiftKey: mods.shiftKey ?? false,
});

describe("web view guards", () => {
  it.each([
    ["F5", key("F5", "F5"), true],
    ["Ctrl+R", key("r", "KeyR", { ctrlKey: true }), true],
    ["Ctrl+Shift+R", key("R", "KeyR", { ctrlKey: true }), true],
    ["Meta+P", key("p", "KeyP", { metaKey: true }), true],
    ["Ctrl+S", key("s", "KeyS", { ctrlKey: true }), true],
    ["Ctrl+[", key("[", "BracketLeft", { ctrlKey: true }), true],
    ["Ctrl+] on another layout", key("ج", "BracketRight", { ctrlKey: true }), true],
    ["Ctrl+Shift+] is the next filter's", key("}", "BracketRight", { ctrlKey: true, shiftKey: true }), false],
    ["Ctrl+Shift+[ on another layout", key("ج", "BracketLeft", { ctrlKey: true, shiftKey: true }), false],
    ["Ctrl+R on an Arabic layout", key("ق", "KeyR", { ctrlKey: true }), true],
    ["R alone", key("r", "KeyR"), false],
    ["Ctrl+A", key("a", "KeyA", { ctrlKey: true }), false],
    ["F6", key("F6", "F6"), false],
  ])("%s is swallowed: %s", (_what, event, swallowed) => {
    expect(isSwallowedKey(event)).toBe(swallowed);
  });

  it.each([
    ["?view=call", "call"],
    ["?view=call&x=1", "call"],
    ["?view=main", "main"],
    ["", "main"],
  ])("the query %j runs the %s application", (search, view) => {
    expect(chosenView(search)).toBe(view);
  });
});
