// Creating an account: e-mail (with an invite where asked), the e-mailed code, then the profile;
// or, where sign-up is closed or the person has no invite, the waiting list.

import { useState, type FormEvent } from "react";
import { signupApi } from "../commands";
import { useLanguage, useRichText, useText } from "../i18n";
import { recoveryPlaceholder, showsMismatch, typedInviteCode, typedUsername } from "./auth.rules";
import { EmailField, Field, NewPasswordFields } from "./fields";
import { CodeInput } from "../widgets/CodeInput";
import {
  newSignUpForm,
  profileProblems,
  submitCode,
  submitEmail,
  submitProfile,
  submitWaitlist,
  toStep,
  type SignUpForm,
  type SignupConfig,
} from "./signUp.flow";
import { ErrorNotice } from "../widgets/ErrorNotice";

export function SignUpScreen({ config, onBack }: { config: SignupConfig; onBack(): void }) {
  const text = useText();
  const rich = useRichText();
  const lang = useLanguage();
  const [form, setForm] = useState<SignUpForm>(() => newSignUpForm(config));
  const [busy, setBusy] = useState(false);
  const change = (patch: Partial<SignUpForm>) => setForm((was) => ({ ...was, ...patch }));

  // One request at a time; the answer's changes land on the form as it is by then.
  const run = async (step: (form: SignUpForm) => Promise<Partial<SignUpForm>>, snapshot = form) => {
    if (busy) return;
    setBusy(true);
    const patch = await step(snapshot);
    setBusy(false);
    change(patch);
  };
  const onSubmit = (step: (form: SignUpForm) => Promise<Partial<SignUpForm>>) => (event: FormEvent) => {
    event.preventDefault();
    void run(step);
  };
  const openLegal = (page: "terms" | "privacy") => {
    signupApi.openLegal(page, lang).catch(() => undefined);
  };

  const notes = (
    <>
      {form.info ? (
        <p className="auth-note" role="status">
          {text(form.info)}
        </p>
      ) : null}
      {form.error ? <ErrorNotice code={form.error.code} requestId={form.error.requestId} /> : null}
    </>
  );
  const emailField = (
    <EmailField value={form.email} submitted={form.submitted} onValue={(email) => change({ email })} />
  );

  if (form.step === "email") {
    const invite = config.mode === "invite";
    return (
      <form className="auth-form" onSubmit={onSubmit((f) => submitEmail(f, config, lang))} noValidate>
        <h1>{text("signUp.title")}</h1>
        <p className="auth-subtitle">{text(invite ? "signUp.inviteBody" : "signUp.body")}</p>
        {notes}
        {emailField}
        {invite ? (
          <Field
            label={text("signUp.invite")}
            placeholder={recoveryPlaceholder}
            hint={text("signUp.inviteHint")}
            value={form.invite}
            onValue={(value) => change({ invite: typedInviteCode(value), inviteInvalid: false })}
            note={form.submitted && form.invite.trim() === "" ? "signUp.inviteMissing" : null}
            invalid={form.inviteInvalid}
            dir="ltr"
          />
        ) : null}
        <button type="submit" className="auth-submit" aria-busy={busy || undefined}>
          {text(busy ? "signUp.sending" : "signUp.sendCode")}
        </button>
        {invite && config.waitlist ? (
          <button type="button" className="auth-link" onClick={() => change(toStep("waitlist"))}>
            {text("signUp.noInvite")}
          </button>
        ) : null}
        <button type="button" className="auth-link" onClick={onBack}>
          {text("signUp.backToSignIn")}
        </button>
      </form>
    );
  }

  if (form.step === "code") {
    return (
      <form className="auth-form" onSubmit={onSubmit(submitCode)} noValidate>
        <h1>{text("signUp.codeTitle")}</h1>
        <p className="auth-subtitle">{rich("signUp.codeBody", { email: <bdi dir="ltr">{form.email.trim()}</bdi> })}</p>
        {notes}
        <CodeInput
          label={text("signUp.codeLabel")}
          value={form.code}
          onValue={(code) => change({ code })}
          onComplete={(code) => void run(submitCode, { ...form, code })}
          busy={busy}
          autoFocus
        />
        <button type="submit" className="auth-submit" aria-busy={busy || undefined}>
          {text("signUp.verify")}
        </button>
        <button type="button" className="auth-link" onClick={() => void run((f) => submitEmail(f, config, lang))}>
          {text("signUp.resend")}
        </button>
        <button type="button" className="auth-link" onClick={() => change(toStep("email"))}>
          {text("signUp.otherEmail")}
        </button>
      </form>
    );
  }

  if (form.step === "profile") {
    const problems = profileProblems(form);
    const shown = form.submitted;
    return (
      <form className="auth-form" onSubmit={onSubmit((f) => submitProfile(f, lang))} noValidate>
        <h1>{text("signUp.profileTitle")}</h1>
        <p className="auth-subtitle">{text("signUp.profileBody")}</p>
        {notes}
        <Field
          label={text("signUp.name")}
          value={form.name}
          onValue={(name) => change({ name })}
          note={shown && problems.name ? "signUp.nameMissing" : null}
          autoComplete="name"
          dir="auto"
          autoFocus
        />
        <Field
          label={text("signUp.username")}
          hint={text("signUp.usernameHint")}
          value={form.username}
          onValue={(value) => change({ username: typedUsername(value), usernameProblem: null })}
          note={
            form.usernameProblem
              ? (`error.${form.usernameProblem}` as const)
              : shown && problems.username
                ? "error.user.username_invalid"
                : null
          }
          autoComplete="username"
          dir="ltr"
        />
        <NewPasswordFields
          label={text("signUp.password")}
          confirmLabel={text("signUp.confirm")}
          password={form.password}
          confirm={form.confirm}
          onPassword={(password) => change({ password })}
          onConfirm={(confirm) => change({ confirm })}
          rules={{ length: !problems.length, noUsername: !problems.noUsername }}
          mismatch={showsMismatch({
            password: form.password,
            confirm: form.confirm,
            submitted: shown,
            confirmLeft: false,
          })}
        />
        <label className="auth-check">
          <input type="checkbox" checked={form.terms} onChange={(event) => change({ terms: event.target.checked })} />
          <span>{text("signUp.terms", { age: "16" })}</span>
        </label>
        <p className="auth-legal">
          <button type="button" className="auth-link" onClick={() => openLegal("terms")}>
            {text("signUp.readTerms")}
          </button>
          <button type="button" className="auth-link" onClick={() => openLegal("privacy")}>
            {text("signUp.readPrivacy")}
          </button>
        </p>
        {shown && problems.terms ? (
          <p className="auth-field-note" role="alert">
            {text("signUp.termsMissing")}
          </p>
        ) : null}
        <button type="submit" className="auth-submit" aria-busy={busy || undefined}>
          {text(busy ? "signUp.creating" : "signUp.create")}
        </button>
      </form>
    );
  }

  if (form.step === "waitlisted") {
    return (
      <div className="auth-form">
        <h1>{text("signUp.waitlistedTitle")}</h1>
        <p className="auth-subtitle">
          {rich("signUp.waitlistedBody", { email: <bdi dir="ltr">{form.email.trim()}</bdi> })}
        </p>
        <button type="button" className="auth-link" onClick={onBack}>
          {text("signUp.backToSignIn")}
        </button>
      </div>
    );
  }

  const closed = config.mode === "closed";
  return (
    <form className="auth-form" onSubmit={onSubmit(submitWaitlist)} noValidate>
      <h1>{text("signUp.waitlistTitle")}</h1>
      <p className="auth-subtitle">{text(closed ? "signUp.closedWaitlistBody" : "signUp.waitlistBody")}</p>
      {notes}
      {emailField}
      <button type="submit" className="auth-submit" aria-busy={busy || undefined}>
        {text("signUp.joinWaitlist")}
      </button>
      {closed ? (
        <button type="button" className="auth-link" onClick={onBack}>
          {text("signUp.backToSignIn")}
        </button>
      ) : (
        <button type="button" className="auth-link" onClick={() => change(toStep("email"))}>
          {text("signUp.haveInvite")}
        </button>
      )}
    </form>
  );
}
