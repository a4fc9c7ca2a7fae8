// A 24-hour time of day as people type it into a field and as the page writes it back: the
// scheduling dialog's time and the quiet hours read and show times by these same rules.

export interface TimeOfDay {
  hours: number;
  minutes: number;
}

// What a time field lets through as it is typed: digits, a colon or a dot, five at most.
export function timeFieldInput(text: string): string {
  return text.replace(/[^\d:.]/g, "").slice(0, 5);
}

// Hours alone ("9", "09"), or hours and two digits of minutes with or without ":" or "." between;
// surrounding spaces are dropped, and hours above 23 or minutes above 59 read as nothing.
export function parseTime(text: string): TimeOfDay | null {
  const match = /^(\d{1,2})(?:[:.]?(\d{2}))?$/.exec(text.trim());
  if (!match) return null;
  const hours = Number(match[1]);
  const minutes = match[2] === undefined ? 0 : Number(match[2]);
  if (hours > 23 || minutes > 59) return null;
  return { hours, minutes };
}

// Two-digit hours and minutes: "07:30".
export function timeText(hours: number, minutes: number): string {
  return `${String(hours).padStart(2, "0")}:${String(minutes).padStart(2, "0")}`;
}
