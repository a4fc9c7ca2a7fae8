// The account section: deleting the account. Invites come with the invitation feature.

import { useState } from "react";
import { accountApi, asCommandError, type CommandError } from "../commands";
import { useText } from "../i18n";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import type { Me } from "../stores/authStore";
import { applyAnswer, useMe } from "./useMe";
import { ltr } from "./ltr";
import "./settings.css";

function DeleteAccountDialog({ me, onClose }: { me: Me; onClose: () => void }) {
  const text = useText();
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<CommandError | null>(null);
  const remove = async () => {
    setBusy(true);
    setFailure(null);
    try {
      // Signed out once it is done: the sign-in screen takes over.
      applyAnswer(await accountApi.deleteAccount(password));
    } catch (caught) {
      setFailure(asCommandError(caught));
      setPassword("");
      setBusy(false);
    }
  };
  return (
    <Dialog labelledBy="delete-account-title" onClose={onClose} closable={!busy}>
      <form
        className="settings-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          if (password !== "" && !busy) void remove();
        }}
      >
        <h2 id="delete-account-title">{text("deleteAccount.dialogTitle")}</h2>
        <p>{text("deleteAccount.intro", { username: ltr(me.username) })}</p>
        <ul className="settings-notes">
          <li>{text("deleteAccount.f1")}</li>
          <li>{text("deleteAccount.f2")}</li>
          <li>{text("deleteAccount.f3")}</li>
          <li>{text("deleteAccount.f4")}</li>
        </ul>
        <label htmlFor="delete-account-password" className="settings-row-label">
          {text("deleteAccount.password")}
        </label>
        <input
          id="delete-account-password"
          className="settings-input"
          type="password"
          autoComplete="current-password"
          autoFocus
          value={password}
          disabled={busy}
          aria-invalid={failure?.code === "password.current_wrong" || undefined}
          onChange={(event) => setPassword(event.target.value)}
        />
        {failure && <ErrorNotice code={failure.code} requestId={failure.requestId} />}
        <div className="dialog-actions">
          <button type="button" className="button" disabled={busy} onClick={onClose}>
            {text("common.cancel")}
          </button>
          <button type="submit" className="button danger" disabled={busy || password === ""} aria-busy={busy}>
            {text("deleteAccount.confirm")}
          </button>
        </div>
      </form>
    </Dialog>
  );
}

export function AccountSection() {
  const text = useText();
  const me = useMe();
  const [asking, setAsking] = useState(false);
  if (!me) return null;
  return (
    <section className="settings-section" aria-labelledby="settings-account-title">
      <h2 id="settings-account-title" className="settings-title">
        {text("settings.account")}
      </h2>
      <h3 className="settings-subtitle">{text("deleteAccount.title")}</h3>
      <div className="settings-card settings-row">
        <p className="settings-row-text">{text("deleteAccount.card")}</p>
        <button type="button" className="button danger" onClick={() => setAsking(true)}>
          {text("deleteAccount.button")}
        </button>
      </div>
      {asking && <DeleteAccountDialog me={me} onClose={() => setAsking(false)} />}
    </section>
  );
}
