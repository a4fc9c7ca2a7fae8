// The general section: how the app starts and what closing its window does.

import { useEffect, useState } from "react";
import { generalApi } from "../commands";
import { useText } from "../i18n";
import { useOsName } from "../look/osName";
import { showToast } from "../widgets/toastStore";
import { SwitchRow } from "./SwitchRow";
import "./settings.css";

interface GeneralPrefs {
  open_at_login: boolean;
  start_hidden: boolean;
  tray: boolean;
  [other: string]: unknown;
}

type Switch = "open_at_login" | "start_hidden" | "tray";

export function GeneralSection() {
  const text = useText();
  const mac = useOsName() === "macOS";
  const [prefs, setPrefs] = useState<GeneralPrefs | null>(null);
  useEffect(() => {
    let live = true;
    generalApi.prefs().then(
      (answer) => live && setPrefs(answer as GeneralPrefs),
      () => live && showToast("error", text("general.failed")),
    );
    return () => {
      live = false;
    };
    // Loaded once when the section shows.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  if (!prefs) {
    return <h2 className="settings-title">{text("settings.general")}</h2>;
  }
  // Shown at once, sent whole, and taken back when the native side refuses it.
  const change = (key: Switch, on: boolean) => {
    const before = prefs;
    const next = { ...prefs, [key]: on };
    setPrefs(next);
    generalApi.setPrefs(next).catch(() => {
      setPrefs(before);
      showToast("error", text("general.failed"));
    });
  };
  return (
    <section className="settings-section" aria-labelledby="settings-general-title">
      <h2 id="settings-general-title" className="settings-title">
        {text("settings.general")}
      </h2>
      <div className="settings-card">
        <SwitchRow
          label={text("general.atLogin")}
          note={text("general.atLoginNote")}
          on={prefs.open_at_login}
          onChange={(on) => change("open_at_login", on)}
        />
        <SwitchRow
          label={text("general.hidden")}
          note={text(mac ? "general.hiddenNoteMac" : "general.hiddenNote")}
          on={prefs.start_hidden}
          disabled={!prefs.open_at_login}
          onChange={(on) => change("start_hidden", on)}
        />
        <SwitchRow
          label={text(mac ? "general.trayMac" : "general.tray")}
          note={text(mac ? "general.trayNoteMac" : "general.trayNote")}
          on={prefs.tray}
          onChange={(on) => change("tray", on)}
        />
      </div>
      <p className="settings-row-note">
        {text(mac ? "general.closeMac" : prefs.tray ? "general.closeTray" : "general.closeQuit")}
      </p>
    </section>
  );
}
