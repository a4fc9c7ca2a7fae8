// Setting a new password with a code sent by e-mail.

import { useState, type FormEvent } from "react";
import { useLanguage, useRichText, useText } from "../i18n";
import { passwordRules, showsMismatch } from "./auth.rules";
import { CodeInput, EmailField, PasswordField } from "./fields";
import {
  newForgotForm,
  resendForgotCode,
  resetReady,
  submitForgotEmail,
  submitReset,
  type ForgotForm,
} from "./forgot.flow";
import { ErrorNotice } from "../widgets/ErrorNotice";

interface Props {
  startEmail: string;
  onDone(email: string): void;
  onBack(): void;
}

export function ForgotPasswordScreen({ startEmail, onDone, onBack }: Props) {
  const text = useText();
  const rich = useRichText();
  const lang = useLanguage();
  const [form, setForm] = useState<ForgotForm>(() => newForgotForm(startEmail));
  const [busy, setBusy] = useState(false);
  const change = (patch: Partial<ForgotForm>) => setForm((was) => ({ ...was, ...patch }));

  const run = async (step: () => Promise<Partial<ForgotForm> | { done: string }>) => {
    if (busy) return;
    setBusy(true);
    const result = await step();
    setBusy(false);
    if ("done" in result && typeof result.done === "string") onDone(result.done);
    else change(result as Partial<ForgotForm>);
  };
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (form.step === "email") void run(() => submitForgotEmail(form, lang));
    else void run(() => submitReset(form));
  };

  const back = (
    <button type="button" className="auth-link" onClick={onBack}>
      {text("signUp.backToSignIn")}
    </button>
  );

  if (form.step === "email") {
    return (
      <form className="auth-form" onSubmit={submit} noValidate>
        <h1>{text("forgot.title")}</h1>
        <p className="auth-subtitle">{text("forgot.body")}</p>
        {form.noMail ? (
          <p className="auth-note" role="status">
            {text("signIn.forgot")}
          </p>
        ) : null}
        {form.error ? <ErrorNotice code={form.error.code} requestId={form.error.requestId} /> : null}
        <EmailField value={form.email} submitted={form.submitted} onValue={(email) => change({ email })} />
        <button type="submit" className="auth-submit" aria-busy={busy || undefined}>
          {text(busy ? "signUp.sending" : "signUp.sendCode")}
        </button>
        {back}
      </form>
    );
  }

  const lengthOk = passwordRules(form.password, null).length;
  return (
    <form className="auth-form" onSubmit={submit} noValidate>
      <h1>{text("forgot.resetTitle")}</h1>
      <p className="auth-subtitle">{rich("forgot.resetBody", { email: <bdi dir="ltr">{form.email.trim()}</bdi> })}</p>
      {form.resent ? (
        <p className="auth-note" role="status">
          {text("signUp.codeResent")}
        </p>
      ) : null}
      {form.noMail ? (
        <p className="auth-note" role="status">
          {text("signIn.forgot")}
        </p>
      ) : null}
      {form.error ? <ErrorNotice code={form.error.code} requestId={form.error.requestId} /> : null}
      <CodeInput label={text("signUp.codeLabel")} value={form.code} onValue={(code) => change({ code })} autoFocus />
      <PasswordField
        label={text("newPw.new")}
        value={form.password}
        onValue={(password) => change({ password })}
        autoComplete="new-password"
      />
      <ul className="auth-rules" aria-live="polite">
        <li data-met={lengthOk || undefined}>
          <span className="visually-hidden">{text(lengthOk ? "newPw.ruleMet" : "newPw.ruleNotMet")}</span>
          {text("newPw.ruleLength")}
        </li>
      </ul>
      <PasswordField
        label={text("newPw.confirm")}
        value={form.confirm}
        onValue={(confirm) => change({ confirm })}
        autoComplete="new-password"
        note={
          showsMismatch({
            password: form.password,
            confirm: form.confirm,
            submitted: form.submitted,
            confirmLeft: false,
          })
            ? "newPw.mismatch"
            : null
        }
      />
      <p className="auth-note">{text("forgot.signsOut")}</p>
      <button type="submit" className="auth-submit" disabled={!resetReady(form)} aria-busy={busy || undefined}>
        {text("forgot.submit")}
      </button>
      <button type="button" className="auth-link" onClick={() => void run(() => resendForgotCode(form, lang))}>
        {text("signUp.resend")}
      </button>
      {back}
    </form>
  );
}
