import { describe, expect, it } from "vitest";
import { cleanCode } from "./codeInput.rules";

describe("code input", () => {
  it.each([
    ["ASCII digits", "123456", "123456"],
    ["Arabic-Indic digits", "١٢٣٤٥٦", "123456"],
    ["Extended Arabic-Indic digits", "۰۱۲۳۴۵", "012345"],
    ["a seventh digit is dropped", "1234567", "123456"],
    ["a pasted code with a gap and letters", "123 45a6", "123456"],
    ["mixed digit sets", "1٢3۴5٦", "123456"],
    ["nothing but letters", "abc", ""],
  ])("%s", (_what, typed, kept) => {
    expect(cleanCode(typed)).toBe(kept);
  });
});
