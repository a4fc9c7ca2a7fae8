// The notifications section's preview: a notification as it would look with the chosen option,
// and what that option keeps from view.

import { useId } from "react";
import { useText } from "../i18n";
import { Icon } from "../widgets/icons";
import { previewLines, type NotifyShow } from "./notifyPrefs";

export function NotifyPreview({ show }: { show: NotifyShow }) {
  const text = useText();
  const id = useId();
  const lines = previewLines(show);
  return (
    <div className="notify-preview" role="group" aria-labelledby={id}>
      <span id={id} className="notify-preview-caption">
        {text("settings.preview")}
      </span>
      <div className="notify-preview-card">
        <span className="notify-preview-icon" aria-hidden="true" />
        <span className="notify-preview-text">
          <strong>{text(lines.title)}</strong>
          <span>{text(lines.body)}</span>
        </span>
        <span className="notify-preview-time">{text("settings.now")}</span>
      </div>
      <p className="settings-row-note">
        <Icon name={lines.icon} className="settings-note-icon" />
        {text(lines.note)}
      </p>
    </div>
  );
}
