// The scheduling dialog's rules: its quick choices, the calendar's weeks and keys, the 24-hour
// time field, and the times it refuses before anything is sent.

import type { TextKey } from "../../i18n";
import { parseTime } from "../../lib/timeOfDay";

const minuteMs = 60_000;
const dayMs = 24 * 60 * minuteMs;
export const earliestAheadMs = 60_000;
export const latestAheadMs = 365 * dayMs;
export const calendarDays = 365;
export const timePresets = ["09:00", "12:00", "15:00", "18:00"] as const;

const at = (day: Date, hours: number, minutes = 0) =>
  new Date(day.getFullYear(), day.getMonth(), day.getDate(), hours, minutes);
const addDays = (day: Date, n: number) => new Date(day.getFullYear(), day.getMonth(), day.getDate() + n);
const midnight = (day: Date) => addDays(day, 0);
const daysBetween = (from: Date, to: Date) => Math.round((midnight(to).getTime() - midnight(from).getTime()) / dayMs);

export type QuickKey = "schedule.q.inHour" | "schedule.q.evening" | "schedule.q.tomorrow" | "schedule.q.monday";

export function quickChoices(now: Date): Array<{ key: QuickKey; at: Date }> {
  // An hour ahead, a part minute counted whole, raised to the next quarter hour.
  const ahead = new Date(now.getTime() + 60 * minuteMs);
  const minutes = ahead.getMinutes() + (ahead.getSeconds() > 0 || ahead.getMilliseconds() > 0 ? 1 : 0);
  const inHour = at(ahead, ahead.getHours(), Math.ceil(minutes / 15) * 15);
  const choices: Array<{ key: QuickKey; at: Date }> = [{ key: "schedule.q.inHour", at: inHour }];
  if (now.getHours() < 17) choices.push({ key: "schedule.q.evening", at: at(now, 18) });
  choices.push({ key: "schedule.q.tomorrow", at: at(addDays(now, 1), 9) });
  const toMonday = (8 - now.getDay()) % 7 || 7;
  if (toMonday > 1) choices.push({ key: "schedule.q.monday", at: at(addDays(now, toMonday), 9) });
  return choices;
}

// The choice the dialog opens on: tomorrow at 09:00, or the time a scheduled message has.
export function defaultTime(now: Date, current: Date | null): Date {
  return current ?? at(addDays(now, 1), 9);
}

export type TimeProblem = "in_past" | "too_far" | "invalid";

export const problemText: Record<TimeProblem, TextKey> = {
  in_past: "schedule.problem.in_past",
  too_far: "schedule.problem.too_far",
  invalid: "schedule.problem.invalid",
};

export function timeProblem(when: Date, now: Date): TimeProblem | null {
  const ahead = when.getTime() - now.getTime();
  if (!Number.isFinite(ahead)) return "invalid";
  if (ahead < earliestAheadMs) return "in_past";
  if (ahead > latestAheadMs) return "too_far";
  return null;
}

// The chosen day at the typed time, or null when the time cannot be read.
export function chosenTime(day: Date, field: string): Date | null {
  const time = parseTime(field);
  return time ? at(day, time.hours, time.minutes) : null;
}

// Weeks start on Monday in English and on Saturday in Arabic.
export function weekStart(lang: "en" | "ar"): number {
  return lang === "ar" ? 6 : 1;
}

// The month's days in rows of seven from the week's first day; null fills the edges.
export function monthWeeks(year: number, month: number, firstDay: number): Array<Array<Date | null>> {
  const first = new Date(year, month, 1);
  const count = new Date(year, month + 1, 0).getDate();
  const lead = (first.getDay() - firstDay + 7) % 7;
  const cells: Array<Date | null> = [
    ...Array.from({ length: lead }, () => null),
    ...Array.from({ length: count }, (_, i) => new Date(year, month, i + 1)),
  ];
  while (cells.length % 7 !== 0) cells.push(null);
  return Array.from({ length: cells.length / 7 }, (_, i) => cells.slice(i * 7, i * 7 + 7));
}

export function selectableDay(day: Date, now: Date): boolean {
  const n = daysBetween(now, day);
  return n >= 0 && n <= calendarDays;
}

// Arrows move by a day or a week (mirrored in right-to-left), Page Up and Down by a month at
// the same day of the month but at most the 28th; the move stays within the selectable days.
export function dayAfterKey(day: Date, key: string, rtl: boolean, now: Date): Date | null {
  const forward = rtl ? "ArrowLeft" : "ArrowRight";
  const back = rtl ? "ArrowRight" : "ArrowLeft";
  let next: Date;
  if (key === forward) next = addDays(day, 1);
  else if (key === back) next = addDays(day, -1);
  else if (key === "ArrowDown") next = addDays(day, 7);
  else if (key === "ArrowUp") next = addDays(day, -7);
  else if (key === "PageDown" || key === "PageUp") {
    const month = day.getMonth() + (key === "PageDown" ? 1 : -1);
    next = new Date(day.getFullYear(), month, Math.min(day.getDate(), 28));
  } else return null;
  const first = midnight(now);
  const last = addDays(now, calendarDays);
  if (next < first) return first;
  if (next > last) return last;
  return next;
}

// The day labels of the scheduled list: Today, Tomorrow, a weekday within the week, else a date.
export function dayGroup(when: Date, now: Date): { kind: "today" | "tomorrow" | "weekday" | "date"; day: Date } {
  const n = daysBetween(now, when);
  const day = midnight(when);
  if (n <= 0) return { kind: "today", day };
  if (n === 1) return { kind: "tomorrow", day };
  if (n < 7) return { kind: "weekday", day };
  return { kind: "date", day };
}
