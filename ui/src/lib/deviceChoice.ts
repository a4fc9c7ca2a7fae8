// The chosen microphone, speaker and camera, kept under "qz.devices" for both windows; the empty
// text is the system's default device.

import { readJson, writeJson } from "./pageStorage";
import { createStore } from "./store";

export type DeviceKind = "audioinput" | "audiooutput" | "videoinput";
export type DeviceChoice = Record<DeviceKind, string>;

const storageKey = "qz.devices";
const kinds: readonly DeviceKind[] = ["audioinput", "audiooutput", "videoinput"];

export function readDeviceChoice(value: unknown): DeviceChoice {
  const record = typeof value === "object" && value !== null ? (value as Record<string, unknown>) : {};
  const id = (kind: DeviceKind) => {
    const stored = record[kind];
    return typeof stored === "string" && stored !== "default" ? stored : "";
  };
  return { audioinput: id("audioinput"), audiooutput: id("audiooutput"), videoinput: id("videoinput") };
}

export const deviceChoice = createStore<DeviceChoice>(readJson(storageKey, readDeviceChoice) ?? readDeviceChoice(null));

export function chooseDevice(kind: DeviceKind, id: string): void {
  if (!kinds.includes(kind)) return;
  deviceChoice.set({ [kind]: id === "default" ? "" : id });
  writeJson(storageKey, deviceChoice.get());
}

// The chosen device is asked for as an ideal, so a device gone since falls back to another.
const chosen = (id: string): MediaTrackConstraints => (id ? { deviceId: { ideal: id } } : {});

export function audioCapture(choice: DeviceChoice): MediaTrackConstraints {
  return { echoCancellation: true, noiseSuppression: true, autoGainControl: true, ...chosen(choice.audioinput) };
}

type Routable = HTMLMediaElement & { setSinkId: (id: string) => Promise<void> };

const mediaPrototype = (): object | undefined =>
  typeof HTMLMediaElement === "undefined" ? undefined : HTMLMediaElement.prototype;

// Whether a media element (by default, any) can be sent to another output: the speaker is offered
// and routed to only where it can.
export function canChooseSpeaker(mediaElement: object | undefined = mediaPrototype()): boolean {
  return typeof (mediaElement as { setSinkId?: unknown } | undefined)?.setSinkId === "function";
}

// Plays the element on the chosen speaker, or on the default one when that cannot be set.
export async function routeToSpeaker(element: HTMLMediaElement, choice: DeviceChoice): Promise<void> {
  if (!canChooseSpeaker(element)) return;
  const routable = element as Routable;
  try {
    await routable.setSinkId(choice.audiooutput);
  } catch {
    await routable.setSinkId("").catch(() => undefined);
  }
}
