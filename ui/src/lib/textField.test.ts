import { expect, it } from "vitest";
import { isTextField } from "./textField";

it.each([
  [{ tagName: "TEXTAREA" }, true],
  [{ tagName: "INPUT", type: "password" }, true],
  [{ tagName: "INPUT", type: "search" }, true],
  [{ tagName: "INPUT", type: "" }, true],
  [{ tagName: "INPUT", type: "checkbox" }, false],
  [{ tagName: "DIV" }, false],
  [null, false],
])("%j is a text field: %s", (element, expected) => {
  expect(isTextField(element)).toBe(expected);
});
