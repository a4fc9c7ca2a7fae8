import { currentShell, type EventEnvelope } from "./shell";

export const shellEvents = {
  auth: "qz://auth",
  chat: "qz://chat",
  drag: "qz://drag",
  openChat: "qz://open-chat",
  link: "qz://link",
  notifyPrefs: "qz://notify-prefs",
  callOpen: "qz://call-open",
  callExpand: "qz://call-expand",
  callMini: "qz://call-mini",
  callClose: "qz://call-close",
  callState: "qz://call-state",
  callSay: "qz://call-say",
  callDevice: "qz://call-device",
} as const;

export type WindowLabel = "main" | "call";

export interface Listening {
  // Safe to call at any time and more than once; a registration still pending is undone as
  // soon as it completes, and no payload is delivered after this call.
  unlisten(): void;
  // True once the listener is in place, false when registering failed or was undone first.
  readonly registered: Promise<boolean>;
}

export function listenEvent<P = unknown>(event: string, onPayload: (payload: P) => void): Listening {
  let stopped = false;
  let release: (() => void) | undefined;
  const stop = (unlisten: () => void) => {
    try {
      unlisten();
    } catch {
      // Nothing the page could do about it; the handler is muted by `stopped` anyway.
    }
  };

  const shell = currentShell();
  const registered = (async () => {
    if (!shell?.listen) return false;
    try {
      const unlisten = await shell.listen(event, (envelope: EventEnvelope) => {
        if (!stopped) onPayload(envelope.payload as P);
      });
      if (stopped) {
        stop(unlisten);
        return false;
      }
      release = unlisten;
      return true;
    } catch {
      // A view works without its events; it just does not hear them.
      return false;
    }
  })();

  return {
    registered,
    unlisten() {
      if (stopped) return;
      stopped = true;
      const unlisten = release;
      release = undefined;
      if (unlisten) stop(unlisten);
    },
  };
}

// The window-to-window events go through the shell; a failed emit changes nothing.
export async function emitToWindow(target: WindowLabel, event: string, payload: unknown): Promise<void> {
  const shell = currentShell();
  if (!shell?.emitTo) return;
  try {
    await shell.emitTo(target, event, payload);
  } catch {
    // Nothing to do: the other window is closed or not ready.
  }
}

export interface CallStatePayload {
  busy: boolean;
  callId: string | null;
}

export interface CallSayPayload {
  tone: "ok" | "error";
  key: string;
  params?: Record<string, unknown>;
}

export interface CallDevicePayload {
  kind: "audioinput" | "audiooutput" | "videoinput";
  id: string;
}

export const sendCallState = (state: CallStatePayload) => emitToWindow("main", shellEvents.callState, state);
export const sendCallSay = (say: CallSayPayload) => emitToWindow("main", shellEvents.callSay, say);
export const sendCallDevice = (device: CallDevicePayload) => emitToWindow("call", shellEvents.callDevice, device);
