// Starting encryption over when the recovery key is lost: the password confirms it, and the
// person is signed out everywhere.

import { useId, useState } from "react";
import { asCommandError, e2eApi, type CommandError } from "../commands";
import { useText } from "../i18n";
import { applyAuth } from "../stores/authStore";
import { resetE2eStatus } from "../stores/e2eStatusStore";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { Warning } from "./Warning";

export function StartOverDialog({ onClose }: { onClose: () => void }) {
  const text = useText();
  const id = useId();
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<CommandError | null>(null);

  const startOver = async () => {
    if (password === "" || busy) return;
    setBusy(true);
    setFailure(null);
    try {
      const auth = await e2eApi.startOver(password);
      setPassword("");
      resetE2eStatus();
      applyAuth(auth);
    } catch (caught) {
      setFailure(asCommandError(caught));
      setBusy(false);
    }
  };

  return (
    <Dialog labelledBy={`${id}-title`} onClose={onClose} closable={!busy}>
      <form
        className="e2e-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          void startOver();
        }}
      >
        <h2 id={`${id}-title`}>{text("e2e.startOverTitle")}</h2>
        <p>{text("e2e.startOverBody")}</p>
        <Warning>{text("e2e.startOverWarn")}</Warning>
        <label className="e2e-field">
          <span>{text("e2e.startOverPassword")}</span>
          <input
            className="e2e-input"
            type="password"
            autoFocus
            autoComplete="current-password"
            value={password}
            aria-invalid={failure?.code === "password.current_wrong" || undefined}
            onChange={(event) => setPassword(event.target.value)}
          />
        </label>
        {failure && <ErrorNotice code={failure.code} requestId={failure.requestId} />}
        <div className="dialog-actions">
          <button type="button" className="button" disabled={busy} onClick={onClose}>
            {text("common.cancel")}
          </button>
          <button type="submit" className="button danger" disabled={busy || password === ""} aria-busy={busy}>
            {text("e2e.startOver")}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
