// Setting a new password with a code sent by e-mail.

import { useState, type FormEvent } from "react";
import { useLanguage, useRichText, useText } from "../i18n";
import { passwordRules, showsMismatch } from "./auth.rules";
import { EmailField, NewPasswordFields } from "./fields";
import { CodeInput } from "../widgets/CodeInput";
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
  const noMail = form.noMail ? (
    <p className="auth-note" role="status">
      {text("signIn.forgot")}
    </p>
  ) : null;

  if (form.step === "email") {
    return (
      <form className="auth-form" onSubmit={submit} noValidate>
        <h1>{text("forgot.title")}</h1>
        <p className="auth-subtitle">{text("forgot.body")}</p>
        {noMail}
        {form.error ? <ErrorNotice code={form.error.code} requestId={form.error.requestId} /> : null}
        <EmailField value={form.email} submitted={form.submitted} onValue={(email) => change({ email })} />
        <button type="submit" className="auth-submit" aria-busy={busy || undefined}>
          {text(busy ? "signUp.sending" : "signUp.sendCode")}
        </button>
        {back}
      </form>
    );
  }

  return (
    <form className="auth-form" onSubmit={submit} noValidate>
      <h1>{text("forgot.resetTitle")}</h1>
      <p className="auth-subtitle">{rich("forgot.resetBody", { email: <bdi dir="ltr">{form.email.trim()}</bdi> })}</p>
      {form.resent ? (
        <p className="auth-note" role="status">
          {text("signUp.codeResent")}
        </p>
      ) : null}
      {noMail}
      {form.error ? <ErrorNotice code={form.error.code} requestId={form.error.requestId} /> : null}
      <CodeInput label={text("signUp.codeLabel")} value={form.code} onValue={(code) => change({ code })} autoFocus />
      <NewPasswordFields
        label={text("newPw.new")}
        confirmLabel={text("newPw.confirm")}
        password={form.password}
        confirm={form.confirm}
        onPassword={(password) => change({ password })}
        onConfirm={(confirm) => change({ confirm })}
        rules={{ length: passwordRules(form.password, null).length }}
        mismatch={showsMismatch({
          password: form.password,
          confirm: form.confirm,
          submitted: form.submitted,
          confirmLeft: false,
        })}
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
