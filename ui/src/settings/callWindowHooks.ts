// What the devices section needs from the call window. That window is not part of this version
// yet, so no call is ever busy and a choice has nowhere to go; the call work fills these two in.

import type { DeviceKind } from "../lib/deviceChoice";

// Whether the call window holds a call: the microphone and speaker tests wait while it does,
// and a running microphone test stops when a call starts.
export function useCallBusy(): boolean {
  return false;
}

// A device chosen while the call window holds a call switches that call to it.
export function sendDeviceToCall(_kind: DeviceKind, _id: string): void {}
