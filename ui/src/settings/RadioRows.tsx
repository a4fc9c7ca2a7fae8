// A setting with one of a few values: its title over a card of radio rows, each with its label
// and an optional note; a disabled group disables every row.

import { useId } from "react";
import { useText, type TextKey } from "../i18n";

export interface RadioChoice<V extends string> {
  value: V;
  label: TextKey;
  note?: TextKey;
}

export function RadioRows<V extends string>({
  legend,
  choices,
  value,
  disabled,
  onChoose,
}: {
  legend: string;
  choices: ReadonlyArray<RadioChoice<V>>;
  value: V;
  disabled?: boolean;
  onChoose: (value: V) => void;
}) {
  const text = useText();
  const id = useId();
  return (
    <fieldset className="settings-group" disabled={disabled}>
      <legend className="settings-subtitle">{legend}</legend>
      <div className="settings-card">
        {choices.map((choice) => (
          <label key={choice.value} className="settings-row settings-radio">
            <input
              type="radio"
              name={id}
              value={choice.value}
              checked={choice.value === value}
              aria-describedby={choice.note ? `${id}-${choice.value}` : undefined}
              onChange={() => onChoose(choice.value)}
            />
            <span className="settings-row-text">
              <span className="settings-row-label">{text(choice.label)}</span>
              {choice.note && (
                <span id={`${id}-${choice.value}`} className="settings-row-note">
                  {text(choice.note)}
                </span>
              )}
            </span>
          </label>
        ))}
      </div>
    </fieldset>
  );
}
