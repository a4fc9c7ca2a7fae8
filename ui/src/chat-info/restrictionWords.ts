// How a restriction's end reads: the time alone today, else the day and time.

import { formatDateTime, formatTime, type Language } from "../i18n";

export function untilWords(lang: Language, at: Date, now: Date): string {
  return at.toDateString() === now.toDateString() ? formatTime(lang, at) : formatDateTime(lang, at);
}
