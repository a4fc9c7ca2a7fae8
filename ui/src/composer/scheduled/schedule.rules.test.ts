import { describe, expect, it } from "vitest";
import {
  chosenTime,
  dayAfterKey,
  dayGroup,
  defaultTime,
  monthWeeks,
  quickChoices,
  timeProblem,
  weekStart,
} from "./schedule.rules";

// Wednesday 20 May 2026, local time.
const day = (d: number, h = 0, m = 0, s = 0, month = 4, year = 2026) => new Date(year, month, d, h, m, s);
const shown = (at: Date) =>
  `${at.getDate()}/${at.getMonth() + 1} ${String(at.getHours()).padStart(2, "0")}:${String(at.getMinutes()).padStart(2, "0")}`;

describe("the quick choices", () => {
  it.each<[string, Date, string[]]>([
    [
      "at 16:59 the evening is still offered",
      day(20, 16, 59),
      [
        "schedule.q.inHour 20/5 18:00",
        "schedule.q.evening 20/5 18:00",
        "schedule.q.tomorrow 21/5 09:00",
        "schedule.q.monday 25/5 09:00",
      ],
    ],
    [
      "at 17:05 it is not, and a part minute counts whole",
      day(20, 17, 5, 30),
      ["schedule.q.inHour 20/5 18:15", "schedule.q.tomorrow 21/5 09:00", "schedule.q.monday 25/5 09:00"],
    ],
    [
      "a quarter hour on the dot stays",
      day(20, 10, 15),
      [
        "schedule.q.inHour 20/5 11:15",
        "schedule.q.evening 20/5 18:00",
        "schedule.q.tomorrow 21/5 09:00",
        "schedule.q.monday 25/5 09:00",
      ],
    ],
    [
      "late at night the hour runs into tomorrow",
      day(20, 23, 50),
      ["schedule.q.inHour 21/5 01:00", "schedule.q.tomorrow 21/5 09:00", "schedule.q.monday 25/5 09:00"],
    ],
    [
      "on a Sunday, Monday is tomorrow and not offered again",
      day(24, 10, 0),
      ["schedule.q.inHour 24/5 11:00", "schedule.q.evening 24/5 18:00", "schedule.q.tomorrow 25/5 09:00"],
    ],
    [
      "on a Monday, the coming Monday is a week away",
      day(25, 18, 0),
      ["schedule.q.inHour 25/5 19:00", "schedule.q.tomorrow 26/5 09:00", "schedule.q.monday 1/6 09:00"],
    ],
  ])("%s", (_, now, expected) => {
    expect(quickChoices(now).map((choice) => `${choice.key} ${shown(choice.at)}`)).toEqual(expected);
  });

  it("opens on tomorrow at nine, or on the time being changed", () => {
    expect(shown(defaultTime(day(20, 16, 59), null))).toBe("21/5 09:00");
    expect(defaultTime(day(20), day(30, 14, 30))).toEqual(day(30, 14, 30));
  });
});

describe("the time field", () => {
  it("puts the time on the chosen day", () => {
    expect(chosenTime(day(22), "7.5")).toBeNull();
    expect(chosenTime(day(22), "745")).toEqual(day(22, 7, 45));
  });
});

describe("the times refused before sending", () => {
  const now = day(20, 12, 0, 0);
  it.each<[string, number, string | null]>([
    ["59 s ahead", 59_000, "in_past"],
    ["60 s ahead", 60_000, null],
    ["in the past", -1, "in_past"],
    ["365 days ahead", 365 * 86_400_000, null],
    ["a second more than 365 days", 365 * 86_400_000 + 1000, "too_far"],
  ])("%s", (_, aheadMs, problem) => {
    expect(timeProblem(new Date(now.getTime() + aheadMs), now)).toBe(problem);
  });

  it("an unreadable time is its own problem", () => {
    expect(timeProblem(new Date(Number.NaN), now)).toBe("invalid");
  });
});

describe("the calendar", () => {
  it.each<["en" | "ar", number, string]>([
    ["en", 1, "Monday"],
    ["ar", 6, "Saturday"],
  ])("weeks in %s start on day %d (%s)", (lang, first) => {
    expect(weekStart(lang)).toBe(first);
    // May 2026 begins on a Friday.
    const weeks = monthWeeks(2026, 4, first);
    expect(weeks[0].findIndex((d) => d?.getDate() === 1)).toBe(lang === "en" ? 4 : 6);
    expect(weeks.every((week) => week.length === 7)).toBe(true);
    for (const week of weeks) {
      const firstDay = week.find((d) => d !== null);
      if (firstDay && firstDay.getDate() !== 1) expect(firstDay.getDay()).toBe(first);
    }
  });

  const now = day(20, 12);
  it.each<[string, Date, string, boolean, Date]>([
    ["right is the next day", day(22), "ArrowRight", false, day(23)],
    ["mirrored in right-to-left", day(22), "ArrowRight", true, day(21)],
    ["down is a week on", day(22), "ArrowDown", false, day(29)],
    ["never before today", day(22), "ArrowUp", false, day(20)],
    ["Page Down keeps the day of the month", day(22), "PageDown", false, day(22, 0, 0, 0, 5)],
    ["but at most the 28th", day(31), "PageDown", false, day(28, 0, 0, 0, 5)],
    ["and never past 365 days", day(10, 0, 0, 0, 4, 2027), "PageDown", false, day(20, 0, 0, 0, 4, 2027)],
  ])("%s", (_, from, key, rtl, to) => {
    expect(dayAfterKey(from, key, rtl, now)).toEqual(to);
  });

  it.each<[Date, string]>([
    [day(20, 23, 0), "today"],
    [day(21, 8, 0), "tomorrow"],
    [day(26, 8, 0), "weekday"],
    [day(27, 8, 0), "date"],
  ])("the list puts %s under %s", (when, kind) => {
    expect(dayGroup(when, day(20, 9)).kind).toBe(kind);
  });
});
