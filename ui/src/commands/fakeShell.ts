// Test helper: stands in for the injected shell script. Tests call `vi.unstubAllGlobals()`
// afterwards.

import { vi } from "vitest";
import type { InvokeOptions, Shell } from "./shell";

export type InvokeFn = (name: string, args?: unknown, options?: InvokeOptions) => Promise<unknown>;

export function installShell(parts: Omit<Partial<Shell>, "invoke"> & { invoke?: InvokeFn } = {}) {
  const { invoke = () => Promise.resolve(null), ...rest } = parts;
  const shell = { ...rest, invoke: vi.fn<InvokeFn>(invoke) };
  vi.stubGlobal("__zelto", shell);
  return shell;
}

export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
