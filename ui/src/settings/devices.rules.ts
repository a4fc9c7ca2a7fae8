// The devices section's choices: which kinds it offers, the options of each, and whether the
// system still withholds the devices' names.

import type { DeviceKind } from "../lib/deviceChoice";

// What the system's list says of one device.
export interface ListedDevice {
  deviceId: string;
  kind: string;
  label: string;
}

export type OptionLabel =
  { name: string } | { key: "call.systemDefault" | "devices.unplugged" } | { key: "devices.unnamed"; n: number };

export interface DeviceOption {
  value: string;
  label: OptionLabel;
}

export function sectionKinds(speaker: boolean): DeviceKind[] {
  return speaker ? ["audioinput", "audiooutput", "videoinput"] : ["audioinput", "videoinput"];
}

// The system's default first (the empty value); the device the system calls "default" is that
// same choice, and a device without an id cannot be asked for. A chosen device gone from the
// list stays, so the select still shows what holds until another is chosen.
export function deviceOptions(listed: readonly ListedDevice[], kind: DeviceKind, chosen: string): DeviceOption[] {
  const own = listed.filter(
    (device) => device.kind === kind && device.deviceId !== "" && device.deviceId !== "default",
  );
  const options: DeviceOption[] = [
    { value: "", label: { key: "call.systemDefault" } },
    ...own.map((device, index): DeviceOption => ({
      value: device.deviceId,
      label: device.label ? { name: device.label } : { key: "devices.unnamed", n: index + 1 },
    })),
  ];
  if (chosen !== "" && !own.some((device) => device.deviceId === chosen)) {
    options.push({ value: chosen, label: { key: "devices.unplugged" } });
  }
  return options;
}

// Names are withheld until the app may use the microphone: then no microphone or camera the
// system lists has one. With none listed there is nothing to name.
export function namesHidden(listed: readonly ListedDevice[]): boolean {
  const capture = listed.filter((device) => device.kind === "audioinput" || device.kind === "videoinput");
  return capture.length > 0 && capture.every((device) => device.label === "");
}
