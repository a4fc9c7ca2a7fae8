// The account section: the invitation codes, and deleting the account.

import { useState } from "react";
import { accountApi, asCommandError, type CommandError } from "../commands";
import { useText } from "../i18n";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import type { Me } from "../stores/authStore";
import { applyAnswer, useMe } from "../stores/useMe";
import { ltr } from "./ltr";
import { CurrentPassword, DialogActions } from "../widgets/dialogParts";
import { InvitesSection } from "./InvitesSection";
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
        <CurrentPassword
          id="delete-account-password"
          label={text("deleteAccount.password")}
          value={password}
          onValue={setPassword}
          disabled={busy}
          invalid={failure?.code === "password.current_wrong"}
        />
        {failure && <ErrorNotice code={failure.code} requestId={failure.requestId} />}
        <DialogActions
          label={text("deleteAccount.confirm")}
          kind="danger"
          busy={busy}
          ready={password !== ""}
          onCancel={onClose}
        />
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
      <InvitesSection />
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
