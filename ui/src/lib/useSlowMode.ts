// Slow mode for whatever sends into a chat (the composer, a thread's reply box): the wait left
// before the next message, counted down each second, from the server's next send time or this
// page's own last send, whichever is later. Moderators never wait.

import { useEffect, useState } from "react";
import { createStore, useStore } from "./store";
import { slowModeNextSend, slowModeWait } from "./slowMode.rules";

const slowTickMs = 1000;
// The last send of each chat from this page, shared by every box that sends into the chat, so
// that a reply in a thread starts the composer's wait too.
const lastSends = createStore<Record<string, number>>({});

export interface SlowModeState {
  slow_mode_seconds?: number;
  next_send_at?: string | null;
}

// The clock, read again every `ms` while active, and at once on becoming active, so that a wait
// that has just begun is not measured from a time long gone.
function useNowEvery(ms: number, active: boolean): number {
  const [now, setNow] = useState(Date.now);
  useEffect(() => {
    if (!active) return;
    const tick = () => setNow(Date.now());
    tick();
    const timer = setInterval(tick, ms);
    return () => clearInterval(timer);
  }, [ms, active]);
  return now;
}

// `wait` is the time left as m:ss, or null when a message may go now; `noteSend` starts the
// page's own wait as a message goes.
export function useSlowMode(
  chatId: string,
  moderation: SlowModeState | null | undefined,
  canModerate: boolean,
): { wait: string | null; noteSend: () => void } {
  const lastSent = useStore(lastSends, (sends) => sends[chatId] ?? null);
  const nextSend = slowModeNextSend(moderation ?? null, canModerate, lastSent);
  const now = useNowEvery(slowTickMs, nextSend !== null);
  return {
    wait: slowModeWait(nextSend, now),
    noteSend: () => {
      if ((moderation?.slow_mode_seconds ?? 0) <= 0 || canModerate) return;
      lastSends.set({ [chatId]: Date.now() });
    },
  };
}
