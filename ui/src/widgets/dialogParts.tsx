// Pieces the account dialogs share: the current password asked again, and Cancel beside the
// dialog's own action.

import { useText } from "../i18n";

export function CurrentPassword({
  id,
  label,
  value,
  onValue,
  disabled,
  invalid,
}: {
  id: string;
  label: string;
  value: string;
  onValue: (value: string) => void;
  disabled: boolean;
  invalid?: boolean;
}) {
  return (
    <>
      <label htmlFor={id} className="settings-row-label">
        {label}
      </label>
      <input
        id={id}
        className="settings-input"
        type="password"
        autoComplete="current-password"
        autoFocus
        value={value}
        disabled={disabled}
        aria-invalid={invalid || undefined}
        onChange={(event) => onValue(event.target.value)}
      />
    </>
  );
}

// Cancel, then the action that submits the dialog's form.
export function DialogActions({
  label,
  kind,
  busy,
  ready,
  onCancel,
}: {
  label: string;
  kind: "primary" | "danger";
  busy: boolean;
  ready: boolean;
  onCancel: () => void;
}) {
  const text = useText();
  return (
    <div className="dialog-actions">
      <button type="button" className="button" disabled={busy} onClick={onCancel}>
        {text("common.cancel")}
      </button>
      <button type="submit" className={`button ${kind}`} disabled={busy || !ready} aria-busy={busy}>
        {label}
      </button>
    </div>
  );
}
