import { describe, expect, it } from "vitest";
import { displayNameFits, fieldFailureCode, phoneChanged, phoneFits } from "./profile.rules";

describe("display name", () => {
  it.each([
    ["  Layla  ", true],
    ["", false],
    ["   ", false],
    ["a".repeat(64), true],
    ["a".repeat(65), false],
    // Counted by code points: 64 emoji fit although each takes two UTF-16 units.
    ["😀".repeat(64), true],
  ])("%j fits: %s", (name, fits) => expect(displayNameFits(name)).toBe(fits));
});

describe("phone", () => {
  it.each([
    ["+964 750 123 4567", true],
    ["+1 (555) 123-4567", true],
    ["00964.750.123.4567", true],
    ["٠٠٩٦٤٧٥٠١٢٣٤٥٦٧", true],
    ["۰۰۹۶۴۷۵۰۱۲۳", true],
    ["  +9647501234  ", true],
    ["964 750 123 4567", false],
    ["+964 750 CALL", false],
    ["+123456", false],
    ["+1234567", true],
    ["+1234567890123456", false],
    ["00123456", false],
  ])("%j passes: %s", (phone, fits) => expect(phoneFits(phone)).toBe(fits));

  it.each([
    ["", null, false],
    ["  ", null, false],
    ["", "+9647501234567", true],
    ["+9647501234567 ", "+9647501234567", false],
    ["+9647501234568", "+9647501234567", true],
  ])("%j against %j is a change: %s", (typed, stored, changed) => expect(phoneChanged(typed, stored)).toBe(changed));

  it("reads the generic refusal as the field's rule", () => {
    expect(fieldFailureCode("request.invalid", "user.phone_invalid")).toBe("user.phone_invalid");
    expect(fieldFailureCode("network.offline", "user.phone_invalid")).toBe("network.offline");
  });
});
