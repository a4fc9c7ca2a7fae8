// Readings of an instant on the wall clock of a named time zone, and the instant a wall-clock
// time names there. Rules that speak of "today" or "08:00" take the zone as an argument rather
// than reading the computer's, so their tests can hold both the clock and the zone still.

export interface Clock {
  now: number; // milliseconds since the epoch
  timeZone: string; // an IANA name, such as "Asia/Baghdad"
}

export interface WallTime {
  year: number;
  month: number; // 1 to 12
  day: number;
  hour: number; // 0 to 23
  minute: number;
  second: number;
}

const dayMs = 86_400_000;

// The zone this computer's clock shows.
export function localTimeZone(): string {
  return Intl.DateTimeFormat().resolvedOptions().timeZone ?? "UTC";
}

export function localClock(): Clock {
  return { now: Date.now(), timeZone: localTimeZone() };
}

const readers = new Map<string, Intl.DateTimeFormat>();

function reader(timeZone: string): Intl.DateTimeFormat {
  let format = readers.get(timeZone);
  if (!format) {
    format = new Intl.DateTimeFormat("en-US", {
      timeZone,
      hourCycle: "h23",
      year: "numeric",
      month: "numeric",
      day: "numeric",
      hour: "numeric",
      minute: "numeric",
      second: "numeric",
    });
    readers.set(timeZone, format);
  }
  return format;
}

export function wallTime(ms: number, timeZone: string): WallTime {
  const parts: Record<string, number> = {};
  for (const part of reader(timeZone).formatToParts(ms)) {
    if (part.type !== "literal") parts[part.type] = Number(part.value);
  }
  return {
    year: parts.year,
    month: parts.month,
    day: parts.day,
    // Some engines write midnight as 24 even in the 23-hour cycle.
    hour: parts.hour % 24,
    minute: parts.minute,
    second: parts.second,
  };
}

const asUtc = (wall: WallTime) => Date.UTC(wall.year, wall.month - 1, wall.day, wall.hour, wall.minute, wall.second);

// How far the zone's wall clock runs ahead of UTC at that instant.
function offsetAt(ms: number, timeZone: string): number {
  return asUtc(wallTime(ms, timeZone)) - Math.floor(ms / 1000) * 1000;
}

// The instant the zone's clock shows `wall`. The offset is read twice, at the first guess and at
// the instant it gives, so a time just after a daylight-saving change still lands right; a time
// the change skips comes out an hour off, as the clock itself would show it.
export function zonedInstant(wall: WallTime, timeZone: string): number {
  const utc = asUtc(wall);
  const guess = utc - offsetAt(utc, timeZone);
  return utc - offsetAt(guess, timeZone);
}

// The calendar day of a wall time as a day count, so that two of them subtract to whole days.
export function dayNumber(wall: Pick<WallTime, "year" | "month" | "day">): number {
  return Math.round(Date.UTC(wall.year, wall.month - 1, wall.day) / dayMs);
}

// The date `days` calendar days after the wall time's, at the given hour and minute.
export function dayAfter(wall: WallTime, days: number, hour: number, minute = 0): WallTime {
  const date = new Date(Date.UTC(wall.year, wall.month - 1, wall.day + days));
  return {
    year: date.getUTCFullYear(),
    month: date.getUTCMonth() + 1,
    day: date.getUTCDate(),
    hour,
    minute,
    second: 0,
  };
}
