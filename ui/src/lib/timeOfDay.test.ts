import { describe, expect, it } from "vitest";
import { parseTime, timeFieldInput, timeText } from "./timeOfDay";

describe("a typed time of day", () => {
  it.each<[string, { hours: number; minutes: number } | null]>([
    ["7", { hours: 7, minutes: 0 }],
    ["09", { hours: 9, minutes: 0 }],
    ["730", { hours: 7, minutes: 30 }],
    ["0730", { hours: 7, minutes: 30 }],
    ["1430", { hours: 14, minutes: 30 }],
    ["7:30", { hours: 7, minutes: 30 }],
    ["7.30", { hours: 7, minutes: 30 }],
    ["14.30", { hours: 14, minutes: 30 }],
    [" 07:30 ", { hours: 7, minutes: 30 }],
    ["0:05", { hours: 0, minutes: 5 }],
    ["23:59", { hours: 23, minutes: 59 }],
    ["143", { hours: 1, minutes: 43 }],
    ["24", null],
    ["24:00", null],
    ["2400", null],
    ["12:60", null],
    ["1260", null],
    ["14:3", null],
    ["7.5", null],
    ["14::30", null],
    [":30", null],
    ["12345", null],
    ["", null],
    ["  ", null],
  ])("%j reads as %j", (text, time) => {
    expect(parseTime(text)).toEqual(time);
  });

  it.each<[string, string]>([
    ["14:30", "14:30"],
    ["1a4b:3c0", "14:30"],
    ["14:300", "14:30"],
    ["9.15 pm", "9.15"],
    [" 07:30 ", "07:30"],
  ])("typing %j keeps %j", (typed, kept) => {
    expect(timeFieldInput(typed)).toBe(kept);
  });

  it("is written with two-digit hours and minutes", () => {
    expect([timeText(7, 5), timeText(0, 0), timeText(23, 59)]).toEqual(["07:05", "00:00", "23:59"]);
  });
});
