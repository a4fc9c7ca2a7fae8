// The audio and video section: the microphone, speaker and camera calls use, with a test for
// the microphone and one for the speaker.

import { useCallback, useEffect, useRef, useState } from "react";
import { useText } from "../i18n";
import { canChooseSpeaker, chooseDevice, deviceChoice, type DeviceKind } from "../lib/deviceChoice";
import { useStore } from "../lib/store";
import { sendDeviceToCall, useCallBusy } from "./callWindowHooks";
import { playConnectedSound } from "./connectedSound";
import { deviceOptions, namesHidden, sectionKinds, type ListedDevice, type OptionLabel } from "./devices.rules";
import { startMicLevelTest, type MicLevelTest } from "./micLevelTest";
import { askForDeviceNames, useMediaDevices } from "./useMediaDevices";
import "./settings.css";
import "./devices.css";

const kindLabels = {
  audioinput: "call.microphone",
  audiooutput: "call.speaker",
  videoinput: "call.camera",
} as const;

function DeviceSelect({ kind, listed }: { kind: DeviceKind; listed: readonly ListedDevice[] }) {
  const text = useText();
  const chosen = useStore(deviceChoice, (choice) => choice[kind]);
  const label = (option: OptionLabel) =>
    "name" in option
      ? option.name
      : option.key === "devices.unnamed"
        ? text(option.key, { n: option.n })
        : text(option.key);
  const id = `devices-${kind}`;
  return (
    <div className="settings-row">
      <label htmlFor={id} className="settings-row-text settings-row-label">
        {text(kindLabels[kind])}
      </label>
      <select
        id={id}
        className="settings-select devices-select"
        value={chosen}
        onChange={(event) => {
          chooseDevice(kind, event.target.value);
          sendDeviceToCall(kind, event.target.value);
        }}
      >
        {deviceOptions(listed, kind, chosen).map((option) => (
          <option key={option.value} value={option.value}>
            {label(option.label)}
          </option>
        ))}
      </select>
    </div>
  );
}

function ShowNamesRow({ onAnswered }: { onAnswered: () => void }) {
  const text = useText();
  const [asking, setAsking] = useState(false);
  return (
    <div className="settings-row">
      <p className="settings-row-text settings-row-note">{text("devices.namesHidden")}</p>
      <button
        type="button"
        className="button"
        disabled={asking}
        onClick={() => {
          setAsking(true);
          void askForDeviceNames().finally(() => {
            setAsking(false);
            onAnswered();
          });
        }}
      >
        {text("devices.showNames")}
      </button>
    </div>
  );
}

function MicTestRow({ callBusy }: { callBusy: boolean }) {
  const text = useText();
  const [running, setRunning] = useState(false);
  const [failed, setFailed] = useState(false);
  const [level, setLevel] = useState(0);
  const test = useRef<MicLevelTest | null>(null);
  // Each start or stop counts, so a microphone that opens after its test was stopped is let go.
  const attempt = useRef(0);

  const stop = useCallback(() => {
    attempt.current += 1;
    test.current?.stop();
    test.current = null;
    setRunning(false);
    setLevel(0);
  }, []);

  const start = async () => {
    const mine = ++attempt.current;
    setFailed(false);
    setRunning(true);
    try {
      const opened = await startMicLevelTest(deviceChoice.get(), (next) => attempt.current === mine && setLevel(next));
      if (attempt.current === mine) test.current = opened;
      else opened.stop();
    } catch {
      if (attempt.current !== mine) return;
      setFailed(true);
      setRunning(false);
    }
  };

  useEffect(() => {
    if (callBusy) stop();
  }, [callBusy, stop]);
  useEffect(() => stop, [stop]);

  return (
    <div className="settings-row">
      <div className="settings-row-text">
        <span id="devices-mic-test" className="settings-row-label">
          {text("devices.micTest")}
        </span>
        <span className={failed ? "settings-alert" : "settings-row-note"} role={failed ? "alert" : undefined}>
          {text(failed ? "devices.micFailed" : "devices.micTestNote")}
        </span>
      </div>
      {running && <meter className="devices-meter" min={0} max={1} value={level} aria-labelledby="devices-mic-test" />}
      {running ? (
        <button type="button" className="button" onClick={stop}>
          {text("devices.stop")}
        </button>
      ) : (
        <button type="button" className="button" disabled={callBusy} onClick={() => void start()}>
          {text("devices.test")}
        </button>
      )}
    </div>
  );
}

function SpeakerTestRow({ callBusy }: { callBusy: boolean }) {
  const text = useText();
  return (
    <div className="settings-row">
      <div className="settings-row-text">
        <span className="settings-row-label">{text("devices.speakerTest")}</span>
        <span className="settings-row-note">{text("devices.speakerTestNote")}</span>
      </div>
      <button type="button" className="button" disabled={callBusy} onClick={playConnectedSound}>
        {text("devices.play")}
      </button>
    </div>
  );
}

export function DevicesSection() {
  const text = useText();
  const { listed, reread } = useMediaDevices();
  const callBusy = useCallBusy();
  const kinds = sectionKinds(canChooseSpeaker());
  return (
    <section className="settings-section" aria-labelledby="settings-devices-title">
      <h2 id="settings-devices-title" className="settings-title">
        {text("settings.devices")}
      </h2>
      <div className="settings-card">
        {kinds.map((kind) => (
          <DeviceSelect key={kind} kind={kind} listed={listed} />
        ))}
        {namesHidden(listed) && <ShowNamesRow onAnswered={reread} />}
      </div>
      <div className="settings-card">
        <MicTestRow callBusy={callBusy} />
        <SpeakerTestRow callBusy={callBusy} />
      </div>
      <p className="settings-row-note">{text("devices.note")}</p>
    </section>
  );
}
