// Pausing notifications: the menu's choices and when each ends, and how the row says until when
// a pause holds. Times are whole seconds since the epoch, as the program keeps them; every rule
// takes the clock and the time zone it reads "today" and "08:00" in.

import { formatDateWith, type Language, type TextKey, type TextParams } from "../i18n";
import { timeText } from "../lib/timeOfDay";
import { dayAfter, dayNumber, wallTime, zonedInstant, type Clock } from "../lib/zonedTime";

// The last second of the year 9999: paused until the person resumes.
export const pauseForever = 253_402_300_799;
// From here on a pause reads as one without an end.
const endlessFrom = Date.UTC(9000, 0, 1) / 1000;
const morningHour = 8;
const hourSeconds = 3600;

export const pauseChoices = ["hour", "three", "morning", "forever"] as const;
export type PauseChoice = (typeof pauseChoices)[number];

export const pauseChoiceText: Record<PauseChoice, TextKey> = {
  hour: "pause.hour",
  three: "pause.three",
  morning: "pause.morning",
  forever: "pause.forever",
};

// The next 08:00 on the zone's clock: today's while it is still ahead, else tomorrow's.
export function nextMorning(clock: Clock): number {
  const today = wallTime(clock.now, clock.timeZone);
  const todays = zonedInstant(dayAfter(today, 0, morningHour), clock.timeZone);
  return todays > clock.now ? todays : zonedInstant(dayAfter(today, 1, morningHour), clock.timeZone);
}

export function pauseEnd(choice: PauseChoice, clock: Clock): number {
  const now = Math.floor(clock.now / 1000);
  switch (choice) {
    case "hour":
      return now + hourSeconds;
    case "three":
      return now + 3 * hourSeconds;
    case "morning":
      return Math.floor(nextMorning(clock) / 1000);
    case "forever":
      return pauseForever;
  }
}

export function isPaused(pausedUntil: number | null, now: number): pausedUntil is number {
  return pausedUntil !== null && pausedUntil * 1000 > now;
}

type Text = (key: TextKey, params?: TextParams) => string;

// The day of a pause's end other than today: tomorrow, a weekday within the week ahead, else
// the date, with its year when that is not this one.
function endDay(lang: Language, at: number, clock: Clock, text: Text): string {
  const end = wallTime(at, clock.timeZone);
  const today = wallTime(clock.now, clock.timeZone);
  const days = dayNumber(end) - dayNumber(today);
  const timeZone = clock.timeZone;
  if (days === 1) return text("mute.tomorrow");
  if (days >= 2 && days <= 6) return formatDateWith(lang, at, { weekday: "long", timeZone });
  return formatDateWith(lang, at, {
    weekday: "short",
    day: "numeric",
    month: "long",
    ...(end.year === today.year ? {} : { year: "numeric" }),
    timeZone,
  });
}

// What the row says while a pause holds: until when, the time alone for today, else the day
// and the time (24-hour, whatever the language), or that it lasts until resumed.
export function pauseWords(lang: Language, pausedUntil: number, clock: Clock, text: Text): string {
  if (pausedUntil >= endlessFrom) return text("pause.on");
  const at = pausedUntil * 1000;
  const end = wallTime(at, clock.timeZone);
  const time = timeText(end.hour, end.minute);
  const sameDay = dayNumber(end) === dayNumber(wallTime(clock.now, clock.timeZone));
  const when = sameDay ? time : text("schedule.dayAt", { day: endDay(lang, at, clock, text), time });
  return text("pause.until", { when });
}
