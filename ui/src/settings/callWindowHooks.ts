// What the devices section needs from the call window, through the main window's call
// controller: whether a call is held there, and a way to switch that call's device.

import type { DeviceKind } from "../lib/deviceChoice";
import { useStore } from "../lib/store";
import { callController, sendDeviceToCallWindow } from "../stores/callController";

// Whether the call window holds a call: the microphone and speaker tests wait while it does,
// and a running microphone test stops when a call starts.
export function useCallBusy(): boolean {
  return useStore(callController, (state) => state.busy);
}

// A device chosen while the call window holds a call switches that call to it.
export function sendDeviceToCall(kind: DeviceKind, id: string): void {
  sendDeviceToCallWindow(kind, id);
}
