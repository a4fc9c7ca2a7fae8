// When slow mode lets the person send again: the server's time or this page's last send plus
// the chat's seconds, whichever is later; nothing for a moderator.

export function slowModeNextSend(
  moderation: { slow_mode_seconds?: number; next_send_at?: string | null } | null,
  canModerate: boolean,
  lastSentAt: number | null,
): number | null {
  const seconds = moderation?.slow_mode_seconds ?? 0;
  if (seconds <= 0 || canModerate) return null;
  const fromServer = moderation?.next_send_at ? Date.parse(moderation.next_send_at) : NaN;
  const fromPage = lastSentAt === null ? NaN : lastSentAt + seconds * 1000;
  const candidates = [fromServer, fromPage].filter(Number.isFinite);
  return candidates.length === 0 ? null : Math.max(...candidates);
}

// The wait left as m:ss, any fraction of a second counting as a whole one; null when none.
export function slowModeWait(nextSend: number | null, now: number): string | null {
  if (nextSend === null || nextSend <= now) return null;
  const seconds = Math.ceil((nextSend - now) / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}
