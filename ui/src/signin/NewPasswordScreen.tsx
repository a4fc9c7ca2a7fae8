// The forced change of password before the account can be used.

import { useState, type FormEvent } from "react";
import type { CommandError } from "../commands";
import { useText } from "../i18n";
import { signOut, type Me } from "../stores/authStore";
import { passwordRules, showsMismatch } from "./auth.rules";
import { AuthLayout } from "./AuthLayout";
import { NewPasswordFields, PasswordField } from "./fields";
import { changeLanguageSignedIn, changePassword } from "./signIn.flow";
import { ErrorNotice } from "../widgets/ErrorNotice";

export function NewPasswordScreen({ me, needsCurrent }: { me: Me; needsCurrent: boolean }) {
  const text = useText();
  const [current, setCurrent] = useState("");
  const [password, setPassword] = useState("");
  const [confirm, setConfirm] = useState("");
  const [confirmLeft, setConfirmLeft] = useState(false);
  const [submitted, setSubmitted] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<CommandError | null>(null);

  const rules = passwordRules(password, me.username);
  const ready = rules.length && rules.noUsername && password === confirm && (!needsCurrent || current !== "");
  const mismatch = showsMismatch({ password, confirm, submitted, confirmLeft });

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setSubmitted(true);
    if (busy || !ready) return;
    setBusy(true);
    setError(null);
    const outcome = await changePassword(needsCurrent ? current : null, password);
    setBusy(false);
    if (!outcome.ok) setError(outcome.error);
  };

  return (
    <AuthLayout onLanguage={(lang) => void changeLanguageSignedIn(lang)}>
      <form className="auth-form" onSubmit={submit} noValidate>
        <h1>{text("newPw.title")}</h1>
        <p className="auth-subtitle">{text(needsCurrent ? "newPw.subtitleRestored" : "newPw.subtitleFirst")}</p>
        {error ? <ErrorNotice code={error.code} requestId={error.requestId} /> : null}
        {needsCurrent ? (
          <PasswordField
            label={text("newPw.current")}
            value={current}
            onValue={setCurrent}
            invalid={error?.code === "password.current_wrong"}
            autoFocus
          />
        ) : null}
        <NewPasswordFields
          label={text("newPw.new")}
          confirmLabel={text("newPw.confirm")}
          password={password}
          confirm={confirm}
          onPassword={setPassword}
          onConfirm={setConfirm}
          rules={rules}
          mismatch={mismatch}
          autoFocus={!needsCurrent}
          onConfirmBlur={() => setConfirmLeft(true)}
        />
        <p className="auth-note">{text("newPw.otherDevices")}</p>
        <button type="submit" className="auth-submit" disabled={!ready} aria-busy={busy || undefined}>
          {text(busy ? "newPw.submitting" : "newPw.submit")}
        </button>
        <button type="button" className="auth-link" onClick={() => void signOut()}>
          {text("newPw.signOut")}
        </button>
      </form>
    </AuthLayout>
  );
}
