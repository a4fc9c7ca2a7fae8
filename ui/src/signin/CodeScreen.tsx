// The second step of signing in: the six-digit code of the authenticator, or a recovery code.

import { useState, type FormEvent } from "react";
import type { CommandError } from "../commands";
import { useText } from "../i18n";
import { isConnectionFailure, recoveryPlaceholder } from "./auth.rules";
import { codeLength } from "../widgets/codeInput.rules";
import { CodeInput } from "../widgets/CodeInput";
import { AuthLayout } from "./AuthLayout";
import { Field } from "./fields";
import { cancelSignInCode, submitSignInCode } from "./signIn.flow";
import { ErrorNotice } from "../widgets/ErrorNotice";

export function CodeScreen() {
  const text = useText();
  const [mode, setMode] = useState<"app" | "recovery">("app");
  const [appCode, setAppCode] = useState("");
  const [recoveryCode, setRecoveryCode] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<CommandError | null>(null);
  // The server refused the code itself: its field is marked until the person types again.
  const [refused, setRefused] = useState(false);

  const code = mode === "app" ? appCode : recoveryCode.trim();
  const ready = mode === "app" ? appCode.length === codeLength : code !== "";

  const send = async (sent: string) => {
    if (busy || sent === "") return;
    setBusy(true);
    setError(null);
    setRefused(false);
    const outcome = await submitSignInCode(sent);
    setBusy(false);
    if (outcome.ok) return;
    setError(outcome.error);
    setRefused(outcome.error.code === "auth.invalid_code");
    if (!isConnectionFailure(outcome.error.code)) setAppCode("");
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (ready) void send(code);
  };

  const switchMode = () => {
    setMode(mode === "app" ? "recovery" : "app");
    setError(null);
    setRefused(false);
  };

  const typed = (change: (value: string) => void) => (value: string) => {
    change(value);
    setRefused(false);
  };

  return (
    <AuthLayout>
      <form className="auth-form" onSubmit={submit} noValidate>
        <h1>{text(mode === "app" ? "code.title" : "code.recoveryTitle")}</h1>
        <p className="auth-subtitle">{text(mode === "app" ? "code.subtitle" : "code.recoverySubtitle")}</p>
        {error ? <ErrorNotice code={error.code} requestId={error.requestId} /> : null}
        {mode === "app" ? (
          <CodeInput
            label={text("code.label")}
            value={appCode}
            onValue={typed(setAppCode)}
            onComplete={(full) => void send(full)}
            busy={busy}
            invalid={refused}
            autoFocus
          />
        ) : (
          <Field
            label={text("code.recoveryLabel")}
            placeholder={recoveryPlaceholder}
            value={recoveryCode}
            onValue={typed(setRecoveryCode)}
            invalid={refused}
            autoComplete="one-time-code"
            dir="ltr"
            autoFocus
          />
        )}
        <button type="submit" className="auth-submit" disabled={!ready} aria-busy={busy || undefined}>
          {text(busy ? "code.submitting" : "code.submit")}
        </button>
        <button type="button" className="auth-link" onClick={switchMode}>
          {text(mode === "app" ? "code.useRecovery" : "code.useApp")}
        </button>
        <button type="button" className="auth-link" onClick={() => void cancelSignInCode()}>
          {text("code.back")}
        </button>
      </form>
    </AuthLayout>
  );
}
