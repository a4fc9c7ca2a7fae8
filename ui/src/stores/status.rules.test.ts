import { describe, expect, it } from "vitest";
import { readStatus, statusExpiry, statusInForce, statusProblem, statusToSend } from "./status.rules";

// Local times, so that midnight is the person's own.
const at = (day: number, hours: number, minutes = 0) => new Date(2026, 4, day, hours, minutes).getTime();
const iso = (time: number) => new Date(time).toISOString();

describe("clear after", () => {
  it.each([
    ["never", at(20, 23, 30), null],
    ["30m", at(20, 23, 30), iso(at(21, 0))],
    ["1h", at(20, 10), iso(at(20, 11))],
    ["4h", at(20, 22), iso(at(21, 2))],
    ["today", at(20, 23, 30), iso(at(21, 0))],
    ["today", at(20, 0, 0), iso(at(21, 0))],
    ["week", at(20, 9), iso(at(27, 0))],
    // Across the end of a month.
    ["today", new Date(2026, 4, 31, 23, 30).getTime(), iso(new Date(2026, 5, 1).getTime())],
  ] as const)("%s from %d ends at %s", (choice, now, end) => expect(statusExpiry(choice, now)).toBe(end));
});

describe("status in force", () => {
  const now = at(20, 12);
  it.each([
    [null, false],
    [{ emoji: null, text: null, expires_at: null }, false],
    [{ emoji: "🌴", text: null, expires_at: null }, true],
    [{ emoji: null, text: "Away", expires_at: iso(at(20, 13)) }, true],
    [{ emoji: null, text: "Away", expires_at: iso(at(20, 11)) }, false],
  ])("%j: %s", (status, inForce) => expect(statusInForce(status, now)).toBe(inForce));

  it("reads a malformed record as none and empty fields as absent", () => {
    expect(readStatus("busy")).toBeNull();
    expect(readStatus({ emoji: "", text: 5, expires_at: null })).toEqual({ emoji: null, text: null, expires_at: null });
  });
});

describe("saving", () => {
  it.each([
    [null, "  ", "error.status.empty"],
    ["📅", "", null],
    [null, "x".repeat(100), null],
    [null, "x".repeat(101), "error.status.text_too_long"],
    [null, "😀".repeat(100), null],
  ])("emoji %j and text %j: %s", (emoji, text, problem) => expect(statusProblem(emoji, text)).toBe(problem));

  it("sends the text trimmed, or null when there is none", () => {
    expect(statusToSend("🏠", "  Working remotely ", "never", at(20, 9))).toEqual({
      emoji: "🏠",
      text: "Working remotely",
      expires_at: null,
    });
    expect(statusToSend("🏠", " ", "1h", at(20, 9))).toEqual({ emoji: "🏠", text: null, expires_at: iso(at(20, 10)) });
  });
});
