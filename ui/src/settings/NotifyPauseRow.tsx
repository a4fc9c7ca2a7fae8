// The notifications section's pause: until when a pause holds and the way to resume, or the menu
// of how long to pause for.

import { useLanguage, useText } from "../i18n";
import { localClock, localTimeZone } from "../lib/zonedTime";
import { useNow } from "../stores/nowClock";
import { PopupMenu } from "../widgets/PopupMenu";
import { isPaused, pauseChoiceText, pauseChoices, pauseEnd, pauseWords } from "./notifyPause.rules";

export function NotifyPauseRow({
  pausedUntil,
  disabled,
  onChange,
}: {
  pausedUntil: number | null;
  disabled: boolean;
  onChange: (pausedUntil: number | null) => void;
}) {
  const text = useText();
  const lang = useLanguage();
  // Ticks while shown, so a pause that runs out gives way to the menu by itself.
  const now = useNow();
  return (
    <fieldset className="settings-group" disabled={disabled}>
      <legend className="settings-subtitle">{text("pause.title")}</legend>
      <div className="settings-card">
        {isPaused(pausedUntil, now) ? (
          <div className="settings-row">
            <span className="settings-row-text settings-row-label">
              {pauseWords(lang, pausedUntil, { now, timeZone: localTimeZone() }, text)}
            </span>
            <button type="button" className="button" onClick={() => onChange(null)}>
              {text("pause.resume")}
            </button>
          </div>
        ) : (
          <div className="settings-row">
            <span className="settings-row-text">
              <span className="settings-row-label">{text("pause.label")}</span>
              <span className="settings-row-note">{text("pause.note")}</span>
            </span>
            <PopupMenu
              label={text("pause.title")}
              buttonText={text("pause.pause")}
              choices={pauseChoices.map((choice) => ({
                key: choice,
                label: text(pauseChoiceText[choice]),
                // The time of the press, not of the last tick.
                run: () => onChange(pauseEnd(choice, localClock())),
              }))}
            />
          </div>
        )}
      </div>
    </fieldset>
  );
}
