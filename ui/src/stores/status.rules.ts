// The status dialog's rules: when a status is still in force, what a quick pick fills in, and
// when a chosen "clear after" ends it.

import { codePointCount, type TextKey } from "../i18n";

export const statusTextMax = 100;

export const clearAfterChoices = ["never", "30m", "1h", "4h", "today", "week"] as const;
export type ClearAfter = (typeof clearAfterChoices)[number];

export interface CustomStatus {
  emoji: string | null;
  text: string | null;
  expires_at: string | null;
}

export const quickPicks = [
  { key: "meeting", emoji: "📅", after: "1h" },
  { key: "leave", emoji: "🌴", after: "today" },
  { key: "remote", emoji: "🏠", after: "today" },
] as const satisfies ReadonlyArray<{ key: string; emoji: string; after: ClearAfter }>;

export function pickText(key: (typeof quickPicks)[number]["key"]): TextKey {
  return `status.pick.${key}`;
}

// Reads the person's status record; anything else counts as none.
export function readStatus(value: unknown): CustomStatus | null {
  if (typeof value !== "object" || value === null) return null;
  const { emoji, text, expires_at: expiresAt } = value as Record<string, unknown>;
  const textOrNull = (v: unknown) => (typeof v === "string" && v !== "" ? v : null);
  return { emoji: textOrNull(emoji), text: textOrNull(text), expires_at: textOrNull(expiresAt) };
}

export function statusInForce(status: CustomStatus | null, now: number): status is CustomStatus {
  if (!status || (status.emoji === null && status.text === null)) return false;
  if (status.expires_at === null) return true;
  const end = new Date(status.expires_at).getTime();
  return Number.isNaN(end) || end > now;
}

const minute = 60_000;
const afterMinutes: Partial<Record<ClearAfter, number>> = { "30m": 30, "1h": 60, "4h": 240 };

// The end of a status set now, as an ISO time, or null when it stays until cleared. "Today"
// ends at the next local midnight, "week" six midnights after that one.
export function statusExpiry(choice: ClearAfter, now: number): string | null {
  if (choice === "never") return null;
  const minutes = afterMinutes[choice];
  if (minutes !== undefined) return new Date(now + minutes * minute).toISOString();
  const at = new Date(now);
  const days = choice === "today" ? 1 : 7;
  return new Date(at.getFullYear(), at.getMonth(), at.getDate() + days).toISOString();
}

export type StatusProblem = "error.status.empty" | "error.status.text_too_long";

export function statusProblem(emoji: string | null, text: string): StatusProblem | null {
  if (emoji === null && text.trim() === "") return "error.status.empty";
  if (codePointCount(text) > statusTextMax) return "error.status.text_too_long";
  return null;
}

export function statusToSend(emoji: string | null, text: string, choice: ClearAfter, now: number): CustomStatus {
  const trimmed = text.trim();
  return { emoji, text: trimmed === "" ? null : trimmed, expires_at: statusExpiry(choice, now) };
}
