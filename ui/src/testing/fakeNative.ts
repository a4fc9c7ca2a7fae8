// Test stand-in for the native side: command answers kept in memory, events sent to the page's
// listeners, and a record of what the page asked for. Only tests import this; nothing the
// shipped page loads does. Call `vi.unstubAllGlobals()` after each test.

import { vi } from "vitest";
import type { EventEnvelope, InvokeOptions, Shell } from "../commands/shell";

type Answer = unknown | ((args: Record<string, unknown>) => unknown);

export interface Call {
  name: string;
  args: Record<string, unknown>;
}

export interface Held {
  resolve(value: unknown): void;
  reject(rejection: unknown): void;
}

export interface FakeNative {
  // Every later call of `name` answers this (a function gets the arguments).
  answer(name: string, value: Answer): void;
  // Every later call of `name` rejects with this value: a native error record or a shell text.
  fail(name: string, rejection: unknown): void;
  // Later calls of `name` wait until the test settles them through the returned handle.
  hold(name: string): Held;
  readonly calls: Call[];
  argsOf(name: string): Array<Record<string, unknown>>;
  // Sends an event as the native side does, to every listener registered for it.
  emit(event: string, payload: unknown): void;
  isListening(event: string): boolean;
  readonly emitted: Array<{ target: string; event: string; payload: unknown }>;
}

export function installFakeNative(): FakeNative {
  const answers = new Map<string, { ok: boolean; value: Answer }>();
  const held = new Map<string, Held[]>();
  const listeners = new Map<string, Set<(envelope: EventEnvelope) => void>>();
  const calls: Call[] = [];
  const emitted: FakeNative["emitted"] = [];
  let envelopeId = 1;

  const shell: Shell = {
    invoke(name: string, args?: unknown, _options?: InvokeOptions) {
      const record = (args ?? {}) as Record<string, unknown>;
      calls.push({ name, args: record });
      const waiting = held.get(name);
      if (waiting) return new Promise((resolve, reject) => waiting.push({ resolve, reject }));
      const entry = answers.get(name);
      if (!entry) return Promise.resolve(null);
      if (!entry.ok) return Promise.reject(entry.value);
      try {
        const value = typeof entry.value === "function" ? entry.value(record) : entry.value;
        return Promise.resolve(value);
      } catch (rejection) {
        return Promise.reject(rejection);
      }
    },
    listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      set.add(handler);
      return Promise.resolve(() => {
        set.delete(handler);
      });
    },
    emitTo(target, event, payload) {
      emitted.push({ target, event, payload });
      return Promise.resolve(null);
    },
  };
  vi.stubGlobal("__zelto", shell);

  return {
    answer(name, value) {
      held.delete(name);
      answers.set(name, { ok: true, value });
    },
    fail(name, rejection) {
      held.delete(name);
      answers.set(name, { ok: false, value: rejection });
    },
    hold(name) {
      const waiting: Held[] = [];
      held.set(name, waiting);
      return {
        resolve: (value) => {
          for (const call of waiting.splice(0)) call.resolve(value);
        },
        reject: (rejection) => {
          for (const call of waiting.splice(0)) call.reject(rejection);
        },
      };
    },
    calls,
    argsOf: (name) => calls.filter((call) => call.name === name).map((call) => call.args),
    emit(event, payload) {
      for (const handler of [...(listeners.get(event) ?? [])]) {
        handler({ event, id: envelopeId++, payload });
      }
    },
    isListening: (event) => (listeners.get(event)?.size ?? 0) > 0,
    emitted,
  };
}

// Lets the promise chains already running finish; no timers involved.
export async function settle(): Promise<void> {
  for (let i = 0; i < 20; i += 1) await Promise.resolve();
}

// A local storage held in memory; `refuse` makes every access throw, as a disabled storage does.
export function installMemoryStorage(initial: Record<string, string> = {}, refuse = false) {
  const items = new Map(Object.entries(initial));
  const guard = () => {
    if (refuse) throw new DOMException("refused", "SecurityError");
  };
  const storage = {
    getItem: (key: string) => (guard(), items.get(key) ?? null),
    setItem: (key: string, value: string) => (guard(), void items.set(key, String(value))),
    removeItem: (key: string) => (guard(), void items.delete(key)),
    clear: () => (guard(), items.clear()),
    key: (index: number) => [...items.keys()][index] ?? null,
    get length() {
      return items.size;
    },
  };
  vi.stubGlobal("localStorage", storage);
  return items;
}
