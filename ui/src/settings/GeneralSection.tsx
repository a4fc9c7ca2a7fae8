// The general section: how the app starts, what closing its window does, and its updates.

import { generalApi, type GeneralPrefs } from "../commands";
import { useText } from "../i18n";
import { useOsName } from "../stores/osName";
import { SwitchRow } from "../widgets/SwitchRow";
import { UpdatesCard } from "./UpdatesCard";
import { useSettingsRecord, type RecordSource } from "./useSettingsRecord";
import "./settings.css";

const generalPrefs: RecordSource<GeneralPrefs> = {
  load: generalApi.prefs,
  save: generalApi.setPrefs,
  read: (answer) => (typeof answer === "object" && answer !== null ? (answer as GeneralPrefs) : null),
  failed: "general.failed",
};

export function GeneralSection() {
  const text = useText();
  const mac = useOsName() === "macOS";
  const { record: prefs, change } = useSettingsRecord(generalPrefs);

  return (
    <section className="settings-section" aria-labelledby="settings-general-title">
      <h2 id="settings-general-title" className="settings-title">
        {text("settings.general")}
      </h2>
      {prefs && (
        <>
          <div className="settings-card">
            <SwitchRow
              label={text("general.atLogin")}
              note={text("general.atLoginNote")}
              on={prefs.open_at_login}
              onChange={(on) => change({ open_at_login: on })}
            />
            <SwitchRow
              label={text("general.hidden")}
              note={text(mac ? "general.hiddenNoteMac" : "general.hiddenNote")}
              on={prefs.start_hidden}
              disabled={!prefs.open_at_login}
              onChange={(on) => change({ start_hidden: on })}
            />
            <SwitchRow
              label={text(mac ? "general.trayMac" : "general.tray")}
              note={text(mac ? "general.trayNoteMac" : "general.trayNote")}
              on={prefs.tray}
              onChange={(on) => change({ tray: on })}
            />
          </div>
          <p className="settings-row-note">
            {text(mac ? "general.closeMac" : prefs.tray ? "general.closeTray" : "general.closeQuit")}
          </p>
        </>
      )}
      <UpdatesCard />
    </section>
  );
}
