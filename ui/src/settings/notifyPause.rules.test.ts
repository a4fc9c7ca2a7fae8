import { describe, expect, it } from "vitest";
import { translate, type Language, type TextKey, type TextParams } from "../i18n";
import { isPaused, nextMorning, pauseEnd, pauseForever, pauseWords } from "./notifyPause.rules";

const baghdad = "Asia/Baghdad"; // three hours ahead of UTC, all year
const at = (text: string) => Date.parse(text);
const seconds = (text: string) => Date.parse(text) / 1000;
const plain = (text: string) => text.replace(/[\u2066-\u2069]/g, "");
const words = (lang: Language, until: number, now: string, timeZone = baghdad) =>
  plain(
    pauseWords(lang, until, { now: at(now), timeZone }, (key: TextKey, params?: TextParams) =>
      translate(lang, key, params),
    ),
  );

describe("the pause menu's ends", () => {
  it.each<[string, string, string, string]>([
    ["a minute before eight", "2026-05-19T07:59:00+03:00", baghdad, "2026-05-19T08:00:00+03:00"],
    ["a second before eight", "2026-05-19T07:59:59.999+03:00", baghdad, "2026-05-19T08:00:00+03:00"],
    ["eight exactly", "2026-05-19T08:00:00+03:00", baghdad, "2026-05-20T08:00:00+03:00"],
    ["late in the evening", "2026-05-19T23:30:00+03:00", baghdad, "2026-05-20T08:00:00+03:00"],
    ["just after midnight", "2026-05-20T00:01:00+03:00", baghdad, "2026-05-20T08:00:00+03:00"],
    ["the last evening of the year", "2026-12-31T22:00:00+03:00", baghdad, "2027-01-01T08:00:00+03:00"],
    // Eight in the morning is Baghdad's, not the UTC day's: 06:00 UTC is already 09:00 there.
    ["after eight in the zone, before it in UTC", "2026-05-19T06:00:00Z", baghdad, "2026-05-20T05:00:00Z"],
    [
      "New York the night the clocks go forward",
      "2026-03-07T23:00:00-05:00",
      "America/New_York",
      "2026-03-08T08:00:00-04:00",
    ],
  ])("until 08:00 chosen %s", (_, now, timeZone, ends) => {
    expect(nextMorning({ now: at(now), timeZone })).toBe(at(ends));
    expect(pauseEnd("morning", { now: at(now), timeZone })).toBe(seconds(ends));
  });

  it("counts hours in whole seconds from the press, and for ever as the last second of 9999", () => {
    const clock = { now: at("2026-05-19T10:15:30.750Z"), timeZone: baghdad };
    expect(pauseEnd("hour", clock)).toBe(seconds("2026-05-19T11:15:30Z"));
    expect(pauseEnd("three", clock)).toBe(seconds("2026-05-19T13:15:30Z"));
    expect(pauseEnd("forever", clock)).toBe(pauseForever);
    expect(new Date(pauseForever * 1000).toISOString()).toBe("9999-12-31T23:59:59.000Z");
  });

  it.each<[number | null, boolean]>([
    [null, false],
    [seconds("2026-05-19T09:59:59Z"), false],
    [seconds("2026-05-19T10:00:00Z"), false],
    [seconds("2026-05-19T10:00:01Z"), true],
  ])("paused until %j holds: %s", (until, held) => {
    expect(isPaused(until, at("2026-05-19T10:00:00Z"))).toBe(held);
  });
});

describe("how a pause reads", () => {
  // Tuesday 19 May 2026, 10:00 in Baghdad.
  const now = "2026-05-19T10:00:00+03:00";
  it.each<[string, string, string]>([
    ["later today", "2026-05-19T18:05:00+03:00", "Paused until 18:05"],
    ["the last minute of today", "2026-05-19T23:59:00+03:00", "Paused until 23:59"],
    ["midnight", "2026-05-20T00:00:00+03:00", "Paused until Tomorrow at 00:00"],
    ["tomorrow morning", "2026-05-20T08:00:00+03:00", "Paused until Tomorrow at 08:00"],
    ["in two days", "2026-05-21T09:30:00+03:00", "Paused until Thursday at 09:30"],
    ["in six days", "2026-05-25T09:30:00+03:00", "Paused until Monday at 09:30"],
    ["in a week", "2026-05-26T09:30:00+03:00", "Paused until Tue 26 May at 09:30"],
    ["next year", "2027-01-04T07:00:00+03:00", "Paused until Mon, 4 January 2027 at 07:00"],
    ["the last day of 8999", "8999-12-31T12:00:00Z", "Paused until Tue, 31 December 8999 at 15:00"],
    ["the year 9000", "9000-01-01T00:00:00Z", "Paused until you turn them back on"],
    ["the end of 9999", "9999-12-31T23:59:59Z", "Paused until you turn them back on"],
  ])("%s", (_, until, expected) => {
    expect(words("en", seconds(until), now)).toBe(expected);
  });

  it("takes the day from the zone: the same end is tomorrow in Baghdad and today in UTC", () => {
    const until = seconds("2026-05-19T22:00:00Z");
    expect(words("en", until, "2026-05-19T12:00:00Z", baghdad)).toBe("Paused until Tomorrow at 01:00");
    expect(words("en", until, "2026-05-19T12:00:00Z", "UTC")).toBe("Paused until 22:00");
  });

  it("keeps 24-hour Latin digits in Arabic", () => {
    expect(words("ar", seconds("2026-05-19T18:05:00+03:00"), now)).toBe("متوقفة حتى 18:05");
    expect(words("ar", seconds("2026-05-20T08:00:00+03:00"), now)).toBe("متوقفة حتى غدًا عند 08:00");
  });
});
