// The parts of the injected shell script this client uses. Read on every call rather than
// once, because the page may run without it (a plain browser, tests) and tests swap it.

import type { ShellBridge } from "../bridge";

export interface InvokeOptions {
  headers?: Record<string, string>;
}

export interface EventEnvelope {
  event: string;
  id: number;
  payload: unknown;
}

export interface Shell extends ShellBridge {
  invoke(name: string, args?: unknown, options?: InvokeOptions): Promise<unknown>;
  listen?(event: string, handler: (envelope: EventEnvelope) => void): Promise<() => void>;
  emitTo?(target: string, event: string, payload?: unknown): Promise<unknown>;
  convertFileSrc?(path: string, protocol?: string): string;
}

export function currentShell(): Shell | undefined {
  const shell = (globalThis as { __zelto?: Partial<Shell> }).__zelto;
  return shell && typeof shell.invoke === "function" ? (shell as Shell) : undefined;
}
