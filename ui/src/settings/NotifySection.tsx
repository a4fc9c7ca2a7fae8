// The notifications section: whether and what desktop notifications show, what they come for,
// a pause, the quiet hours and the sound. The record is the program's; the tray's pause item
// changes it too, and its event keeps the section current.

import { notifyPrefsApi, shellEvents } from "../commands";
import { useText } from "../i18n";
import { modeChoices, pauseAndSoundOff, readNotifyPrefs, showChoices, type NotifyPrefs } from "./notifyPrefs";
import { NotifyPauseRow } from "./NotifyPauseRow";
import { NotifyPreview } from "./NotifyPreview";
import { NotifyQuietHours } from "./NotifyQuietHours";
import { RadioRows } from "./RadioRows";
import { SwitchRow } from "../widgets/SwitchRow";
import { useSettingsRecord, type RecordSource } from "./useSettingsRecord";
import "./settings.css";

const notifyPrefs: RecordSource<NotifyPrefs> = {
  load: notifyPrefsApi.prefs,
  save: notifyPrefsApi.setPrefs,
  read: readNotifyPrefs,
  failed: "settings.notifyFailed",
  event: shellEvents.notifyPrefs,
};

// The show options carry their notes under the preview, not in the rows.
const showRows = showChoices.map(({ value, label }) => ({ value, label }));

export function NotifySection() {
  const text = useText();
  const { record: prefs, change } = useSettingsRecord(notifyPrefs);
  const quietened = prefs !== null && pauseAndSoundOff(prefs);
  return (
    <section className="settings-section" aria-labelledby="settings-notify-title">
      <h2 id="settings-notify-title" className="settings-title">
        {text("settings.notifications")}
      </h2>
      {prefs && (
        <>
          <div className="settings-card">
            <SwitchRow
              label={text("settings.desktop")}
              note={text("settings.desktopNote")}
              on={prefs.desktop}
              onChange={(desktop) => change({ desktop })}
            />
          </div>
          <NotifyPreview show={prefs.show} />
          <RadioRows
            legend={text("settings.show")}
            choices={showRows}
            value={prefs.show}
            disabled={!prefs.desktop}
            onChoose={(show) => change({ show })}
          />
          <RadioRows
            legend={text("settings.notifyWhen")}
            choices={modeChoices}
            value={prefs.mode}
            disabled={!prefs.desktop}
            onChoose={(mode) => change({ mode })}
          />
          <NotifyPauseRow
            pausedUntil={prefs.paused_until}
            disabled={quietened}
            onChange={(paused_until) => change({ paused_until })}
          />
          <NotifyQuietHours on={prefs.quiet} from={prefs.quiet_from} to={prefs.quiet_to} onChange={change} />
          <div className="settings-card">
            <SwitchRow
              label={text("settings.sound")}
              on={prefs.sound}
              disabled={quietened}
              onChange={(sound) => change({ sound })}
            />
          </div>
        </>
      )}
    </section>
  );
}
