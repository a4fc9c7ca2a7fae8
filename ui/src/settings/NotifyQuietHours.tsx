// The quiet hours: the switch, and while it is on the two times between which notifications
// keep quiet. A time is read when the field is left or Enter pressed; one that names no time is
// marked and changes nothing.

import { useId, useState } from "react";
import { useText } from "../i18n";
import { timeFieldInput } from "../lib/timeOfDay";
import { quietFieldText, readQuietField } from "./notifyQuiet.rules";
import { SwitchRow } from "../widgets/SwitchRow";

function QuietTime({ label, minutes, onChange }: { label: string; minutes: number; onChange: (m: number) => void }) {
  const text = useText();
  const id = useId();
  // What is being typed; null while the field shows the stored time.
  const [typed, setTyped] = useState<string | null>(null);
  const [invalid, setInvalid] = useState(false);
  const commit = () => {
    if (typed === null) return;
    const read = readQuietField(typed);
    if (read === null) {
      setInvalid(true);
      return;
    }
    setTyped(null);
    if (read !== minutes) onChange(read);
  };
  return (
    <div className="settings-row quiet-time">
      <label htmlFor={id} className="settings-row-text settings-row-label">
        {label}
      </label>
      <input
        id={id}
        type="text"
        className="settings-input quiet-time-input"
        dir="ltr"
        inputMode="numeric"
        maxLength={5}
        value={typed ?? quietFieldText(minutes)}
        aria-invalid={invalid || undefined}
        aria-describedby={invalid ? `${id}-problem` : undefined}
        onChange={(event) => {
          setTyped(timeFieldInput(event.target.value));
          setInvalid(false);
        }}
        onBlur={commit}
        onKeyDown={(event) => {
          if (event.key !== "Enter") return;
          event.preventDefault();
          commit();
        }}
      />
      {invalid && (
        <p id={`${id}-problem`} className="settings-field-error" role="alert">
          {text("schedule.problem.invalid")}
        </p>
      )}
    </div>
  );
}

export function NotifyQuietHours({
  on,
  from,
  to,
  onChange,
}: {
  on: boolean;
  from: number;
  to: number;
  onChange: (change: { quiet?: boolean; quiet_from?: number; quiet_to?: number }) => void;
}) {
  const text = useText();
  return (
    <div className="settings-card">
      <SwitchRow
        label={text("quiet.label")}
        note={text("quiet.note")}
        on={on}
        onChange={(quiet) => onChange({ quiet })}
      />
      {on && <QuietTime label={text("quiet.from")} minutes={from} onChange={(m) => onChange({ quiet_from: m })} />}
      {on && <QuietTime label={text("quiet.to")} minutes={to} onChange={(m) => onChange({ quiet_to: m })} />}
    </div>
  );
}
