// The quiet hours' time fields: a start or end kept as minutes after midnight, shown as a
// 24-hour time, and a typed time read back into minutes.

import { parseTime, timeText } from "../lib/timeOfDay";

export function quietFieldText(minutes: number): string {
  return timeText(Math.floor(minutes / 60), minutes % 60);
}

// The minutes after midnight the text names, or null when it names no time.
export function readQuietField(text: string): number | null {
  const time = parseTime(text);
  return time === null ? null : time.hours * 60 + time.minutes;
}
