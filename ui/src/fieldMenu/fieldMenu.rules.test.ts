import { describe, expect, it } from "vitest";
import { fieldMenuItems } from "./fieldMenu.rules";

describe("field menu items", () => {
  it.each([
    [
      "an editable field with a selection",
      { editable: true, password: false, selected: "ab", empty: false },
      { cut: true, copy: true, paste: true, selectAll: true },
    ],
    [
      "an editable field without a selection",
      { editable: true, password: false, selected: "", empty: false },
      { cut: false, copy: false, paste: true, selectAll: true },
    ],
    [
      "a password with a selection",
      { editable: true, password: true, selected: "ab", empty: false },
      { cut: false, copy: false, paste: true, selectAll: true },
    ],
    [
      "a read-only field with a selection",
      { editable: false, password: false, selected: "ab", empty: false },
      { cut: false, copy: true, paste: false, selectAll: true },
    ],
    [
      "an empty field",
      { editable: true, password: false, selected: "", empty: true },
      { cut: false, copy: false, paste: true, selectAll: false },
    ],
  ])("%s", (_what, field, items) => {
    expect(fieldMenuItems(field)).toEqual(items);
  });
});
