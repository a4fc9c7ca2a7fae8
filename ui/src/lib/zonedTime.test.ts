import { describe, expect, it } from "vitest";
import { dayAfter, dayNumber, wallTime, zonedInstant } from "./zonedTime";

const utc = (text: string) => Date.parse(text);
const wall = (year: number, month: number, day: number, hour = 0, minute = 0) => ({
  year,
  month,
  day,
  hour,
  minute,
  second: 0,
});

describe("the wall clock of a time zone", () => {
  it.each<[string, string, string, ReturnType<typeof wall>]>([
    ["Baghdad, three hours ahead", "2026-05-19T21:30:00Z", "Asia/Baghdad", wall(2026, 5, 20, 0, 30)],
    ["New York before the clocks go forward", "2026-03-08T06:59:00Z", "America/New_York", wall(2026, 3, 8, 1, 59)],
    ["New York after the clocks go forward", "2026-03-08T07:00:00Z", "America/New_York", wall(2026, 3, 8, 3, 0)],
    ["midnight reads as hour 0", "2026-05-19T00:00:00Z", "UTC", wall(2026, 5, 19, 0, 0)],
    ["the last second of 9999", "9999-12-31T23:59:59Z", "UTC", { ...wall(9999, 12, 31, 23, 59), second: 59 }],
  ])("%s", (_, instant, zone, expected) => {
    expect(wallTime(utc(instant), zone)).toEqual(expected);
  });

  it.each<[string, ReturnType<typeof wall>, string, string]>([
    ["Baghdad", wall(2026, 5, 20, 8), "Asia/Baghdad", "2026-05-20T05:00:00Z"],
    ["London in summer time", wall(2026, 7, 1, 8), "Europe/London", "2026-07-01T07:00:00Z"],
    // The first guess falls before the change; the second reading corrects it.
    ["New York just after the clocks go forward", wall(2026, 3, 8, 3, 30), "America/New_York", "2026-03-08T07:30:00Z"],
    ["New York the day the clocks go back", wall(2026, 11, 1, 8), "America/New_York", "2026-11-01T13:00:00Z"],
    ["a zone behind UTC across the date line", wall(2026, 1, 1, 8), "Pacific/Kiritimati", "2025-12-31T18:00:00Z"],
  ])("%s: the instant of a wall time", (_, time, zone, instant) => {
    expect(new Date(zonedInstant(time, zone)).toISOString()).toBe(new Date(instant).toISOString());
  });

  it("counts calendar days and steps over month and year ends", () => {
    expect(dayNumber(wall(2027, 1, 1)) - dayNumber(wall(2026, 12, 31))).toBe(1);
    expect(dayNumber(wall(2024, 3, 1)) - dayNumber(wall(2024, 2, 28))).toBe(2);
    expect(dayAfter(wall(2026, 12, 31, 23, 30), 1, 8)).toEqual(wall(2027, 1, 1, 8, 0));
  });
});
