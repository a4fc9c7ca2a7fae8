// The device menu: a radio list per kind of device the media client lists, the choice stored
// for both windows and switched in the call at once.

import { useId, useRef, useState } from "react";
import { useText, type TextKey } from "../i18n";
import { chooseDevice } from "../lib/deviceChoice";
import { useOpenMenu } from "../lib/useOpenMenu";
import { useCallWindow } from "./callContext";
import { CallIcon } from "./callViews";
import type { DeviceKind, MediaDeviceItem } from "./mediaRoom";

const groups: ReadonlyArray<[DeviceKind, TextKey]> = [
  ["audioinput", "call.microphone"],
  ["videoinput", "call.camera"],
  ["audiooutput", "call.speaker"],
];

export function DeviceMenu({ disabled }: { disabled: boolean }) {
  const text = useText();
  const { engine } = useCallWindow();
  const id = useId();
  const [open, setOpen] = useState(false);
  const [lists, setLists] = useState<Record<DeviceKind, MediaDeviceItem[]> | null>(null);
  const [active, setActive] = useState<Record<DeviceKind, string>>({ audioinput: "", audiooutput: "", videoinput: "" });
  const box = useRef<HTMLDivElement>(null);
  useOpenMenu(open, box, () => setOpen(false));
  const toggle = async () => {
    if (open) {
      setOpen(false);
      return;
    }
    setActive(engine.activeDevices());
    setLists(await engine.devices());
    setOpen(true);
  };
  const choose = (kind: DeviceKind, deviceId: string) => {
    chooseDevice(kind, deviceId);
    setActive({ ...active, [kind]: deviceId });
    void engine.useDevice(kind, deviceId).catch(() => undefined);
  };
  const label = text("call.devices");
  return (
    <div className="call-devices" ref={box} onKeyDown={(event) => event.key === "Escape" && setOpen(false)}>
      <button
        type="button"
        className="call-round"
        aria-label={label}
        title={open ? undefined : label}
        aria-expanded={open}
        aria-controls={`${id}-menu`}
        disabled={disabled}
        onClick={() => void toggle()}
      >
        <CallIcon name="devices" />
      </button>
      {open && lists && (
        <div className="call-device-menu" id={`${id}-menu`} role="menu" aria-label={label}>
          {groups
            .filter(([kind]) => lists[kind].length > 0 && (kind !== "audiooutput" || engine.canPickSpeaker()))
            .map(([kind, title]) => (
              <div key={kind} role="group" aria-label={text(title)}>
                <div className="call-device-title">{text(title)}</div>
                {lists[kind].map((device) => {
                  const isDefault = device.deviceId === "default" || device.deviceId === "";
                  const checked = (active[kind] || "default") === (device.deviceId || "default");
                  return (
                    <button
                      key={device.deviceId}
                      type="button"
                      role="menuitemradio"
                      aria-checked={checked}
                      className="call-device"
                      onClick={() => choose(kind, device.deviceId)}
                    >
                      {isDefault || device.label === "" ? text("call.systemDefault") : <bdi>{device.label}</bdi>}
                    </button>
                  );
                })}
              </div>
            ))}
        </div>
      )}
    </div>
  );
}
