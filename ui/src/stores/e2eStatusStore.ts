// Whether this computer reads encrypted chats, why it stopped, and which chats hold messages
// back. Loaded when the connection comes up and after encryption was lost.

import { CommandError, e2eApi, type Uuid } from "../commands";
import { drop, put } from "./idMaps";
import { createStore } from "../lib/store";

export interface E2eStatusState {
  status: string | null; // "ready", "needs_setup", "needs_recovery", "replaced", "off"
  lost: string | null;
  held: ReadonlyMap<Uuid, string>;
  offered: boolean;
  required: boolean;
  unencrypted: boolean;
}

const initial = (): E2eStatusState => ({
  status: null,
  lost: null,
  held: new Map(),
  offered: false,
  required: false,
  unencrypted: false,
});

export const e2eStatusStore = createStore<E2eStatusState>(initial());

let running: Promise<void> | null = null;

// One load at a time; asking during a load shares it.
export function loadE2eStatus(): Promise<void> {
  running ??= runLoad().finally(() => {
    running = null;
  });
  return running;
}

async function runLoad(): Promise<void> {
  try {
    const status = await e2eApi.status();
    const lost = e2eStatusStore.get().lost ?? (status === "replaced" ? "e2e.device_revoked" : null);
    e2eStatusStore.set({ status, unencrypted: false, lost });
  } catch (error) {
    if (error instanceof CommandError && error.code === "e2e.server_unencrypted") {
      e2eStatusStore.set({ unencrypted: true });
    }
  }
  try {
    e2eStatusStore.set({ required: (await e2eApi.required()) === true });
  } catch {
    // The last known answer stays.
  }
}

export function setLost(code: string): void {
  e2eStatusStore.set({ lost: code, status: "replaced" });
}

export function recovered(): void {
  e2eStatusStore.set({ lost: null });
}

// Set-up, recovery or linking finished here: the computer reads its chats at once, and the
// status is asked again to confirm.
export function markReadyHere(): Promise<void> {
  recovered();
  e2eStatusStore.set({ status: "ready" });
  return loadE2eStatus();
}

export function setHeld(chatId: Uuid, code: string): void {
  e2eStatusStore.set({ held: put(e2eStatusStore.get().held, chatId, code) });
}

export function clearHeld(chatId: Uuid): void {
  e2eStatusStore.set({ held: drop(e2eStatusStore.get().held, [chatId]) });
}

export function markOffered(): void {
  e2eStatusStore.set({ offered: true });
}

export function resetE2eStatus(): void {
  e2eStatusStore.update(() => initial());
}
