// Times, dates, lists, sizes and durations in the page's language. Formatters are made once
// per language and options, then reused.

import { isolate } from "./isolate";
import type { Language } from "./language";

const regionalLocales: Record<Language, string> = {
  // Arabic as written in Iraq, with Latin digits.
  ar: "ar-IQ-u-nu-latn",
  en: "en-GB",
};

export function regionalLocale(lang: Language): string {
  return regionalLocales[lang];
}

// A time from the server, or null when it is missing or does not read: formatting an invalid
// date throws, and one bad time must not take the view down with it.
export function readTime(text: unknown): Date | null {
  if (typeof text !== "string") return null;
  const when = new Date(text);
  return Number.isNaN(when.getTime()) ? null : when;
}

const dateFormats = new Map<string, Intl.DateTimeFormat>();

function dateFormat(lang: Language, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const id = `${lang}|${JSON.stringify(options)}`;
  let format = dateFormats.get(id);
  if (!format) {
    format = new Intl.DateTimeFormat(regionalLocale(lang), options);
    dateFormats.set(id, format);
  }
  return format;
}

// Any other date form, with the options as Intl takes them (a time zone among them).
export function formatDateWith(lang: Language, when: Date | number, options: Intl.DateTimeFormatOptions): string {
  return dateFormat(lang, options).format(when);
}

// A rule that reads the day in a named zone passes it; the rest go by this computer's zone.
const inZone = (timeZone?: string): Intl.DateTimeFormatOptions => (timeZone ? { timeZone } : {});

// Found without making its key each time: every message of a chat shows its time.
const localTimeFormats = new Map<Language, Intl.DateTimeFormat>();

export function formatTime(lang: Language, when: Date, timeZone?: string): string {
  if (timeZone) return dateFormat(lang, { hour: "numeric", minute: "2-digit", timeZone }).format(when);
  let format = localTimeFormats.get(lang);
  if (!format) {
    format = dateFormat(lang, { hour: "numeric", minute: "2-digit" });
    localTimeFormats.set(lang, format);
  }
  return format.format(when);
}

export function formatDateTime(lang: Language, when: Date): string {
  return dateFormat(lang, {
    day: "2-digit",
    month: "2-digit",
    year: "numeric",
    hour: "numeric",
    minute: "2-digit",
  }).format(when);
}

export function formatLongDate(lang: Language, when: Date): string {
  return dateFormat(lang, { day: "numeric", month: "long", year: "numeric" }).format(when);
}

// The welcome pane's date line.
export function formatWeekdayDate(lang: Language, when: Date): string {
  return dateFormat(lang, { weekday: "long", day: "numeric", month: "long" }).format(when);
}

export function formatWeekday(lang: Language, when: Date, timeZone?: string): string {
  return dateFormat(lang, { weekday: "long", ...inZone(timeZone) }).format(when);
}

// The date of a day label: the day and the month's name, and the year when it is not this one.
export function formatDayDate(lang: Language, when: Date, withYear: boolean, timeZone?: string): string {
  return dateFormat(lang, {
    day: "numeric",
    month: "long",
    ...(withYear ? { year: "numeric" } : {}),
    ...inZone(timeZone),
  }).format(when);
}

const dayMs = 86_400_000;

// Whole calendar days from the date to today, both taken at local midnight; rounding absorbs
// the hour a daylight-saving change adds or takes.
export function daysBefore(when: Date, now: Date): number {
  const midnight = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
  return Math.round((midnight(now) - midnight(when)) / dayMs);
}

// Day separators and read-at lines.
export function formatDayLabel(
  lang: Language,
  when: Date,
  now: Date,
  todayText: string,
  yesterdayText: string,
): string {
  const days = daysBefore(when, now);
  if (days === 0) return todayText;
  if (days === 1) return yesterdayText;
  if (days >= 2 && days <= 6) return formatWeekday(lang, when);
  return formatDayDate(lang, when, when.getFullYear() !== now.getFullYear());
}

// The time column of the chat list.
export function formatListTime(lang: Language, when: Date, now: Date, yesterdayText: string): string {
  const days = daysBefore(when, now);
  if (days === 0) return formatTime(lang, when);
  if (days === 1) return yesterdayText;
  if (days >= 2 && days <= 6) return formatWeekday(lang, when);
  return dateFormat(lang, listDate).format(when);
}

const listDate: Intl.DateTimeFormatOptions = { day: "numeric", month: "numeric", year: "2-digit" };

// Makes the date forms of the signed-in window's first screen (the welcome's date line, the
// list's times) ahead of its first render: the first formatter made loads the language's
// calendar data, which otherwise falls inside that render.
export function prepareFirstScreenFormats(lang: Language, now: Date = new Date()): void {
  formatWeekdayDate(lang, now);
  formatTime(lang, now);
  formatWeekday(lang, now);
  dateFormat(lang, listDate).format(now);
}

const listFormats = new Map<Language, Intl.ListFormat>();

// Each name keeps its own direction inside the list.
export function formatNameList(lang: Language, names: readonly string[]): string {
  let format = listFormats.get(lang);
  if (!format) {
    format = new Intl.ListFormat(regionalLocale(lang), { type: "conjunction" });
    listFormats.set(lang, format);
  }
  return format.format(names.map(isolate));
}

const sizeUnits = ["KB", "MB", "GB"] as const;

export function formatByteSize(bytes: number): string {
  if (bytes < 1024) return `${Math.max(0, Math.round(bytes))} B`;
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < sizeUnits.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const whole = value >= 100 || sizeUnits[unit] === "KB";
  const number = whole ? String(Math.round(value)) : value.toFixed(1).replace(/\.0$/, "");
  return `${number} ${sizeUnits[unit]}`;
}

// Minutes and seconds; an hour-long call reads 62:05, not 1:02:05.
export function formatDuration(seconds: number): string {
  const total = Math.max(0, Math.round(Number.isFinite(seconds) ? seconds : 0));
  const minutes = Math.floor(total / 60);
  return `${minutes}:${String(total % 60).padStart(2, "0")}`;
}

export function fileKindLabel(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  const ending = dot < 0 ? "" : fileName.slice(dot + 1);
  return /^[\p{L}\p{N}]{1,5}$/u.test(ending) ? ending.toUpperCase() : "FILE";
}

function isArabicLetter(char: string): boolean {
  const code = char.codePointAt(0) ?? 0;
  return code >= 0x0600 && code <= 0x06ff;
}

// The first word of a name, for a greeting or a short mention in a list.
export function firstWord(name: string): string {
  return name.trim().split(/\s+/u)[0] ?? "";
}

export function initials(name: string): string {
  const words = name
    .trim()
    .split(/\s+/u)
    .filter((w) => w !== "");
  if (words.length === 0) return "?";
  const first = Array.from(words[0])[0];
  // Arabic letters join; two of them side by side read as a word, so one stands alone.
  if (isArabicLetter(first)) return first;
  const last = words.length > 1 ? Array.from(words[words.length - 1])[0] : "";
  return (first + last).toUpperCase();
}

export function codePointCount(text: string): number {
  let count = 0;
  for (const _ of text) count += 1;
  return count;
}

const unitFormats = new Map<string, Intl.NumberFormat>();

// The message edit window as one long unit ("30 minutes", "2 hours", "1 day"), with the
// language code itself as the number locale.
export function formatEditWindow(lang: Language, seconds: number): string {
  const minutes = seconds / 60;
  const hours = minutes / 60;
  const days = hours / 24;
  const [unit, value] =
    Number.isInteger(days) && days > 0
      ? (["day", days] as const)
      : Number.isInteger(hours) && hours > 0
        ? (["hour", hours] as const)
        : (["minute", Math.max(1, Math.round(minutes))] as const);
  const id = `${lang}|${unit}`;
  let format = unitFormats.get(id);
  if (!format) {
    format = new Intl.NumberFormat(lang, { style: "unit", unit, unitDisplay: "long" });
    unitFormats.set(id, format);
  }
  return format.format(value);
}

const arabicIndicZero = 0x0660;
const extendedArabicIndicZero = 0x06f0;

// Digits typed on an Arabic keyboard, as ASCII digits of the same value.
export function latinDigits(text: string): string {
  return text.replace(/[\u0660-\u0669\u06f0-\u06f9]/g, (d) => {
    const code = d.charCodeAt(0);
    return String(code - (code >= extendedArabicIndicZero ? extendedArabicIndicZero : arabicIndicZero));
  });
}
