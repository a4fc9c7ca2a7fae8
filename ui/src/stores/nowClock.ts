// One shared clock for views that show relative times: it ticks only while a view uses it.

import { useEffect } from "react";
import { createStore, useStore } from "../lib/store";

export const nowTickMs = 30_000;

export const nowClock = createStore<{ now: number; users: number }>({ now: Date.now(), users: 0 });

let timer: ReturnType<typeof setInterval> | null = null;

const tick = () => nowClock.set({ now: Date.now() });

export function startUsingNow(): () => void {
  const users = nowClock.get().users + 1;
  nowClock.set({ users, now: Date.now() });
  if (users === 1) timer = setInterval(tick, nowTickMs);
  let stopped = false;
  return () => {
    if (stopped) return;
    stopped = true;
    const left = nowClock.get().users - 1;
    nowClock.set({ users: left });
    if (left === 0 && timer !== null) {
      clearInterval(timer);
      timer = null;
    }
  };
}

export function useNow(): number {
  useEffect(startUsingNow, []);
  return useStore(nowClock, (state) => state.now);
}
