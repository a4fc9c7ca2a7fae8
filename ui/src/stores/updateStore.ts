// Updates: a check soon after start and every four hours, quicker retries while the company
// requires a newer version than this one, and the restart into a ready update.

import { updateCommands } from "../commands";
import { createStore } from "../lib/store";
import { isLower, parseVersion, reaches } from "../lib/version";

export interface UpdateState {
  ready: string | null; // downloaded and installed, waiting for a restart
  critical: boolean; // the ready update must be taken now
  required: string | null; // the lowest version the company allows
  current: string | null;
  status: "idle" | "checking" | "latest" | "failed";
  checkedAt: number | null;
}

interface CheckAnswer {
  current?: string | null;
  version?: string | null;
  critical?: boolean;
  below?: boolean;
}

export const firstCheckDelayMs = 10_000;
export const checkEveryMs = 14_400_000;
// Waits between retries while below the required version; the last one repeats.
export const retryDelaysMs = [60_000, 120_000, 300_000, 600_000] as const;

const initial = (): UpdateState => ({
  ready: null,
  critical: false,
  required: null,
  current: null,
  status: "idle",
  checkedAt: null,
});

export const updateStore = createStore<UpdateState>(initial());

let running = false;
let wanted = false;
let retries = 0;
let retryTimer: ReturnType<typeof setTimeout> | null = null;
let firstTimer: ReturnType<typeof setTimeout> | null = null;
let periodicTimer: ReturnType<typeof setInterval> | null = null;

function cancelRetry(): void {
  if (retryTimer !== null) clearTimeout(retryTimer);
  retryTimer = null;
}

function restartRetries(): void {
  cancelRetry();
  retries = 0;
}

function scheduleRetry(): void {
  cancelRetry();
  const delay = retryDelaysMs[Math.min(retries, retryDelaysMs.length - 1)];
  retries += 1;
  retryTimer = setTimeout(() => {
    retryTimer = null;
    void checkForUpdate();
  }, delay);
}

export async function checkForUpdate(): Promise<void> {
  if (running) {
    wanted = true;
    return;
  }
  const before = updateStore.get();
  if (before.ready !== null && !isLower(before.ready, before.required)) return;

  running = true;
  updateStore.set({ status: "checking" });
  let below: boolean;
  try {
    const answer = ((await updateCommands.check(before.required)) ?? {}) as CheckAnswer;
    below = answer.below === true;
    const now = Date.now();
    updateStore.set({ current: answer.current ?? null });
    if (answer.version) {
      updateStore.set({
        ready: answer.version,
        critical: answer.critical === true || below,
        status: "idle",
        checkedAt: now,
      });
    } else {
      updateStore.set({ status: "latest", checkedAt: now });
    }
  } catch {
    updateStore.set({ status: "failed" });
    below = updateStore.get().required !== null;
  } finally {
    running = false;
  }

  if (wanted) {
    wanted = false;
    return checkForUpdate();
  }
  const { ready, required } = updateStore.get();
  if (below && (ready === null || isLower(ready, required))) scheduleRetry();
  else restartRetries();
}

// Called with `desktop_min_version` of every client policy.
export function requireVersion(version: string | null): void {
  const required = parseVersion(version) ? (version as string).trim() : null;
  const state = updateStore.get();
  if (required === state.required) return;
  updateStore.set({ required });
  if (required === null) {
    restartRetries();
    return;
  }
  if (state.ready !== null && isLower(state.current, required) && reaches(state.ready, required)) {
    updateStore.set({ critical: true });
    return;
  }
  restartRetries();
  void checkForUpdate();
}

export async function restartIntoUpdate(): Promise<void> {
  try {
    await updateCommands.restart();
  } catch {
    // Nothing to tell the person: the ready update stays offered.
  }
}

export function startUpdateSchedule(): () => void {
  firstTimer = setTimeout(() => {
    firstTimer = null;
    void checkForUpdate();
    periodicTimer = setInterval(() => void checkForUpdate(), checkEveryMs);
  }, firstCheckDelayMs);
  return stopUpdateSchedule;
}

export function stopUpdateSchedule(): void {
  if (firstTimer !== null) clearTimeout(firstTimer);
  if (periodicTimer !== null) clearInterval(periodicTimer);
  firstTimer = null;
  periodicTimer = null;
  restartRetries();
}
