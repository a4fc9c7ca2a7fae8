// The chat's sound and, in group-like chats, the mention alerts switch.

import { useId } from "react";
import { chatApi, notifyPrefsApi } from "../commands";
import { useText, type TextKey } from "../i18n";
import type { ConversationSummary } from "../stores/chatRecords";
import { SwitchRow } from "../widgets/SwitchRow";
import { runWithToast } from "../widgets/failureToast";
import { chatSound, sounds } from "./muteChoices";

export function NotificationsSection({ chat, group }: { chat: ConversationSummary; group: boolean }) {
  const text = useText();
  const id = useId();
  const choose = (name: string) => {
    // The sound is saved whatever the preview answers: on this platform it plays nothing.
    notifyPrefsApi.previewSound(name).catch(() => undefined);
    void runWithToast(() => chatApi.changeSettings(chat.id, { kind: "sound", name }), null, "mute.failed");
  };
  return (
    <section className="info-section" aria-labelledby={`${id}-title`}>
      <h3 id={`${id}-title`}>{text("mute.section")}</h3>
      <div className="info-rule">
        <label htmlFor={`${id}-sound`}>{text("sound.label")}</label>
        <select
          id={`${id}-sound`}
          className="settings-input"
          value={chatSound(chat.settings.sound)}
          onChange={(event) => choose(event.target.value)}
        >
          {sounds.map((name) => (
            <option key={name} value={name}>
              {text(`sound.${name}` as TextKey)}
            </option>
          ))}
        </select>
      </div>
      {group && (
        <SwitchRow
          label={text("mute.alerts")}
          note={text("mute.alertsNote")}
          on={chat.settings.mention_alerts}
          onChange={(on) =>
            void runWithToast(
              () => chatApi.changeSettings(chat.id, { kind: "mention_alerts", on }),
              null,
              "mute.failed",
            )
          }
        />
      )}
    </section>
  );
}
