// The mute choices and how a chat's mute reads.

export const muteForever = "9999-12-31T23:59:59Z";

export const muteChoices = [
  { key: "hour", ms: 3_600_000 },
  { key: "eight", ms: 8 * 3_600_000 },
  { key: "day", ms: 24 * 3_600_000 },
  { key: "forever", ms: null },
] as const;

export type MuteChoice = (typeof muteChoices)[number]["key"];

export function muteUntil(choice: MuteChoice, now: number): string {
  const entry = muteChoices.find((c) => c.key === choice);
  return entry?.ms ? new Date(now + entry.ms).toISOString() : muteForever;
}

// Muted for ever, muted until a time, or not muted; a mute at or beyond the year 9000 is for ever.
export function muteState(
  mutedUntil: string | null,
  now: number,
): { kind: "off" } | { kind: "forever" } | { kind: "until"; at: Date } {
  const at = mutedUntil ? new Date(mutedUntil) : null;
  if (!at || Number.isNaN(at.getTime()) || at.getTime() <= now) return { kind: "off" };
  return at.getUTCFullYear() >= 9000 ? { kind: "forever" } : { kind: "until", at };
}

export const sounds = ["default", "none", "ping", "glass", "pop", "tink"] as const;
export type Sound = (typeof sounds)[number];

// Any other value of a chat's sound counts as the default one.
export function chatSound(value: string | null | undefined): Sound {
  return (sounds as readonly string[]).includes(value ?? "") ? (value as Sound) : "default";
}
