// The pieces the sign-in screens share: a labelled field with its note, the password field
// with its show/hide toggle and caps-lock hint, a new password with its rules and confirmation,
// and the six-box code input.

import "./signin.css";
import { useId, useState, type InputHTMLAttributes, type KeyboardEvent, type ReactNode } from "react";
import { useText, type TextKey } from "../i18n";
import { isEmail, type PasswordRules } from "./auth.rules";

interface FieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "onChange" | "value"> {
  label: string;
  value: string;
  onValue(value: string): void;
  note?: TextKey | null;
  hint?: ReactNode;
  invalid?: boolean;
  inputRef?: (element: HTMLInputElement | null) => void;
}

export function Field({ label, value, onValue, note, hint, invalid, inputRef, className, ...rest }: FieldProps) {
  const text = useText();
  const id = useId();
  const noteId = `${id}-note`;
  return (
    <div className={className ? `auth-field ${className}` : "auth-field"}>
      <label htmlFor={id}>{label}</label>
      <input
        {...rest}
        id={id}
        ref={inputRef}
        value={value}
        aria-invalid={invalid || Boolean(note) || undefined}
        aria-describedby={note ? noteId : undefined}
        onChange={(event) => onValue(event.target.value)}
      />
      {hint && !note ? <p className="auth-field-hint">{hint}</p> : null}
      {note ? (
        <p id={noteId} className="auth-field-note" role="alert">
          {text(note)}
        </p>
      ) : null}
    </div>
  );
}

type PasswordProps = Omit<FieldProps, "type">;

// The work email of the sign-up and password-reset forms, marked once the form was sent with it
// invalid.
export function EmailField({
  value,
  submitted,
  onValue,
}: {
  value: string;
  submitted: boolean;
  onValue: (value: string) => void;
}) {
  const text = useText();
  return (
    <Field
      label={text("signUp.email")}
      placeholder={text("signUp.emailPlaceholder")}
      value={value}
      onValue={onValue}
      note={submitted && !isEmail(value) ? "signUp.emailInvalid" : null}
      type="email"
      autoComplete="email"
      dir="ltr"
      autoFocus
    />
  );
}

export function PasswordField(props: PasswordProps) {
  const text = useText();
  const [shown, setShown] = useState(false);
  const [capsLock, setCapsLock] = useState(false);
  const watchCaps = (event: KeyboardEvent<HTMLInputElement>) =>
    setCapsLock(event.getModifierState?.("CapsLock") ?? false);
  return (
    <div className="auth-password">
      <Field
        {...props}
        type={shown ? "text" : "password"}
        autoComplete={props.autoComplete ?? "current-password"}
        dir="ltr"
        onKeyDown={watchCaps}
        onKeyUp={watchCaps}
        onBlur={(event) => {
          setCapsLock(false);
          props.onBlur?.(event);
        }}
        hint={capsLock ? text("signIn.capsLock") : props.hint}
      />
      <button
        type="button"
        className="auth-password-toggle"
        aria-pressed={shown}
        disabled={props.disabled}
        onClick={() => setShown((was) => !was)}
      >
        {text(shown ? "signIn.hide" : "signIn.show")}
      </button>
    </div>
  );
}

interface NewPasswordProps {
  label: string;
  confirmLabel: string;
  password: string;
  confirm: string;
  onPassword(value: string): void;
  onConfirm(value: string): void;
  // The rules listed under the field; a form that does not know the username leaves that one out.
  rules: Pick<PasswordRules, "length"> & Partial<PasswordRules>;
  mismatch: boolean;
  autoFocus?: boolean;
  onConfirmBlur?(): void;
}

// A new password as the sign-up, reset and forced-change forms ask for it: the field, whether it
// meets each rule, and the same password again, noted once the caller shows a mismatch.
export function NewPasswordFields(props: NewPasswordProps) {
  const { rules } = props;
  const text = useText();
  const rule = (met: boolean, key: "newPw.ruleLength" | "newPw.ruleUsername") => (
    <li data-met={met || undefined}>
      <span className="visually-hidden">{text(met ? "newPw.ruleMet" : "newPw.ruleNotMet")}</span>
      {text(key)}
    </li>
  );
  return (
    <>
      <PasswordField
        label={props.label}
        value={props.password}
        onValue={props.onPassword}
        autoComplete="new-password"
        autoFocus={props.autoFocus}
      />
      <ul className="auth-rules" aria-live="polite">
        {rule(rules.length, "newPw.ruleLength")}
        {rules.noUsername === undefined ? null : rule(rules.noUsername, "newPw.ruleUsername")}
      </ul>
      <PasswordField
        label={props.confirmLabel}
        value={props.confirm}
        onValue={props.onConfirm}
        autoComplete="new-password"
        onBlur={props.onConfirmBlur}
        note={props.mismatch ? "newPw.mismatch" : null}
      />
    </>
  );
}
