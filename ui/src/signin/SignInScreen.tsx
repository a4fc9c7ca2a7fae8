// Signing in with a login (e-mail or username) and a password.

import { useEffect, useRef, useState, type FormEvent } from "react";
import type { CommandError } from "../commands";
import { useLanguage, useText } from "../i18n";
import { authStore } from "../stores/authStore";
import {
  isConnectionFailure,
  isValidLogin,
  lockLeftMs,
  lockLeftText,
  lockMs,
  signInProblems,
  type SignInProblems,
} from "./auth.rules";
import { Field, PasswordField } from "./fields";
import { signIn } from "./signIn.flow";
import { ErrorNotice } from "../widgets/ErrorNotice";

interface Props {
  reason: null | "session_ended" | "code_expired";
  passwordChanged: boolean;
  configKnown: boolean;
  canSignUp: boolean;
  onForgot(): void;
  onSignUp(): void;
}

export function SignInScreen({ reason, passwordChanged, configKnown, canSignUp, onForgot, onSignUp }: Props) {
  const text = useText();
  const lang = useLanguage();
  const [login, setLogin] = useState(() => authStore.get().lastEmail);
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [problems, setProblems] = useState<SignInProblems>({});
  const [error, setError] = useState<CommandError | null>(null);
  const [lockedUntil, setLockedUntil] = useState<number | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const [forgotNote, setForgotNote] = useState(false);
  const loginRef = useRef<HTMLInputElement | null>(null);
  const passwordRef = useRef<HTMLInputElement | null>(null);

  useEffect(() => {
    // Where the focus starts: the password when the login is already there.
    (authStore.get().lastEmail.trim() !== "" ? passwordRef : loginRef).current?.focus();
  }, []);

  const lockLeft = lockLeftMs(lockedUntil, now);
  const locked = lockLeft > 0;
  useEffect(() => {
    if (lockedUntil === null) return;
    const tick = setInterval(() => {
      const at = Date.now();
      setNow(at);
      if (at >= lockedUntil) {
        setLockedUntil(null);
        clearInterval(tick);
      }
    }, 1000);
    return () => clearInterval(tick);
  }, [lockedUntil]);

  const changeLogin = (value: string) => {
    setLogin(value);
    // The note goes as soon as the login is one that could be sent.
    const fixed = problems.login === "signIn.emailInvalid" ? isValidLogin(value) : value.trim() !== "";
    if (problems.login && fixed) setProblems(({ login: _gone, ...rest }) => rest);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || locked) return;
    const found = signInProblems(login, password);
    setProblems(found);
    if (found.login || found.password) return;
    setBusy(true);
    setError(null);
    const outcome = await signIn(login, password, lang);
    setBusy(false);
    // Kept after a lost connection, so that "Try again" sends it again.
    if (outcome.ok || !isConnectionFailure(outcome.error.code)) setPassword("");
    if (outcome.ok) return;
    setError(outcome.error);
    if (outcome.error.code === "auth.account_locked") {
      const at = Date.now();
      setNow(at);
      setLockedUntil(at + lockMs);
    }
  };

  const offline = error ? isConnectionFailure(error.code) : false;
  const submitText = locked
    ? text("signIn.tryAgainIn", { time: lockLeftText(lockLeft) })
    : busy
      ? text("signIn.submitting")
      : offline
        ? text("signIn.retry")
        : text("signIn.v2Submit");

  const note = passwordChanged
    ? "forgot.done"
    : error
      ? null
      : reason === "code_expired"
        ? "signIn.codeExpired"
        : reason === "session_ended"
          ? "signIn.sessionEnded"
          : null;

  return (
    <form className="auth-form" onSubmit={submit} noValidate>
      <h1>{text("signIn.v2Title")}</h1>
      <p className="auth-subtitle">{text("signIn.v2Subtitle")}</p>
      {note ? (
        <p className="auth-note" role="status">
          {text(note)}
        </p>
      ) : null}
      {error ? <ErrorNotice code={error.code} requestId={error.requestId} /> : null}
      <Field
        label={text("signIn.email")}
        placeholder={text("signIn.emailPlaceholder")}
        value={login}
        onValue={changeLogin}
        note={problems.login}
        autoComplete="username"
        dir="ltr"
        disabled={locked}
        inputRef={(element) => {
          loginRef.current = element;
        }}
      />
      <PasswordField
        label={text("signIn.password")}
        value={password}
        onValue={(value) => {
          setPassword(value);
          if (problems.password && value !== "") setProblems(({ password: _gone, ...rest }) => rest);
        }}
        note={problems.password}
        invalid={error?.code === "auth.invalid_credentials"}
        disabled={locked}
        inputRef={(element) => {
          passwordRef.current = element;
        }}
      />
      <button
        type="button"
        className="auth-link"
        onClick={() => (configKnown ? onForgot() : setForgotNote((shown) => !shown))}
      >
        {text("signIn.forgotLink")}
      </button>
      {forgotNote ? <p className="auth-note">{text("signIn.forgot")}</p> : null}
      <button type="submit" className="auth-submit" disabled={locked} aria-busy={busy || undefined}>
        {submitText}
      </button>
      {canSignUp ? (
        <p className="auth-foot">
          {text("signIn.noAccount")}{" "}
          <button type="button" className="auth-link" onClick={onSignUp}>
            {text("signIn.createAccount")}
          </button>
        </p>
      ) : null}
    </form>
  );
}
