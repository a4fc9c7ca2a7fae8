import { afterEach, describe, expect, it, vi } from "vitest";
import { emitToWindow, listenEvent, sendCallDevice, sendCallState } from "./events";
import { deferred, installShell } from "./fakeShell";
import type { EventEnvelope } from "./shell";

afterEach(() => vi.unstubAllGlobals());

// A shell whose registration completes when the test says so.
function shellWithPendingListen() {
  const registration = deferred<() => void>();
  const nativeUnlisten = vi.fn();
  let deliver: (envelope: EventEnvelope) => void = () => {};
  const listen = vi.fn((_event: string, handler: (envelope: EventEnvelope) => void) => {
    deliver = handler;
    return registration.promise;
  });
  installShell({ listen });
  return {
    listen,
    nativeUnlisten,
    complete: () => registration.resolve(nativeUnlisten),
    fail: () => registration.reject("Command plugin:event|listen not allowed"),
    send: (payload: unknown) => deliver({ event: "qz://chat", id: 1, payload }),
  };
}

describe("listenEvent", () => {
  it("hands the handler the payload only", async () => {
    const shell = shellWithPendingListen();
    const handler = vi.fn();
    const listening = listenEvent("qz://chat", handler);
    shell.complete();
    await expect(listening.registered).resolves.toBe(true);
    shell.send({ kind: "typing" });
    expect(shell.listen).toHaveBeenCalledWith("qz://chat", expect.any(Function));
    expect(handler).toHaveBeenCalledWith({ kind: "typing" });
  });

  it("undoes a registration that completes after the view went away", async () => {
    const shell = shellWithPendingListen();
    const handler = vi.fn();
    const listening = listenEvent("qz://chat", handler);
    listening.unlisten();
    shell.send({ kind: "early" });
    shell.complete();
    await expect(listening.registered).resolves.toBe(false);
    shell.send({ kind: "late" });
    expect(shell.nativeUnlisten).toHaveBeenCalledTimes(1);
    expect(handler).not.toHaveBeenCalled();
  });

  it("unlistens once however often it is called", async () => {
    const shell = shellWithPendingListen();
    const handler = vi.fn();
    const listening = listenEvent("qz://chat", handler);
    shell.complete();
    await listening.registered;
    listening.unlisten();
    listening.unlisten();
    shell.send({ kind: "after" });
    expect(shell.nativeUnlisten).toHaveBeenCalledTimes(1);
    expect(handler).not.toHaveBeenCalled();
  });

  it("keeps a failed registration quiet", async () => {
    const shell = shellWithPendingListen();
    const listening = listenEvent("qz://chat", vi.fn());
    shell.fail();
    await expect(listening.registered).resolves.toBe(false);
    expect(() => listening.unlisten()).not.toThrow();
  });

  it("keeps a throwing native unlisten quiet", async () => {
    installShell({
      listen: () =>
        Promise.resolve(() => {
          throw new Error("gone");
        }),
    });
    const listening = listenEvent("qz://auth", vi.fn());
    await listening.registered;
    expect(() => listening.unlisten()).not.toThrow();
  });

  it("registers nothing without the shell", async () => {
    const listening = listenEvent("qz://auth", vi.fn());
    await expect(listening.registered).resolves.toBe(false);
    listening.unlisten();
  });
});

describe("emitToWindow", () => {
  it("sends the window-to-window events to their windows", async () => {
    const emitTo = vi.fn(() => Promise.resolve(null));
    installShell({ emitTo });
    await sendCallState({ busy: true, callId: "call-1" });
    await sendCallDevice({ kind: "audioinput", id: "default" });
    expect(emitTo.mock.calls).toEqual([
      ["main", "qz://call-state", { busy: true, callId: "call-1" }],
      ["call", "qz://call-device", { kind: "audioinput", id: "default" }],
    ]);
  });

  it("ignores a failed emit", async () => {
    installShell({ emitTo: () => Promise.reject("window call not found") });
    await expect(emitToWindow("call", "qz://call-device", {})).resolves.toBeUndefined();
  });
});
