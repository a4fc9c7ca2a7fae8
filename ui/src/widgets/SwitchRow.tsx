// A setting that is on or off: its label, an optional note, the state in words and the switch.

import { useId } from "react";
import { useText } from "../i18n";

export function SwitchRow({
  label,
  note,
  on,
  disabled,
  onChange,
}: {
  label: string;
  note?: string;
  on: boolean;
  disabled?: boolean;
  onChange: (on: boolean) => void;
}) {
  const text = useText();
  const id = useId();
  return (
    <div className="settings-row">
      <div className="settings-row-text">
        <span id={`${id}-label`} className="settings-row-label">
          {label}
        </span>
        {note && (
          <span id={`${id}-note`} className="settings-row-note">
            {note}
          </span>
        )}
      </div>
      <span className="settings-switch-state" aria-hidden="true">
        {text(on ? "settings.on" : "settings.off")}
      </span>
      <button
        type="button"
        role="switch"
        className="settings-switch"
        aria-checked={on}
        aria-labelledby={`${id}-label`}
        aria-describedby={note ? `${id}-note` : undefined}
        disabled={disabled}
        onClick={() => onChange(!on)}
      />
    </div>
  );
}
