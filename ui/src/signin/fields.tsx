// The pieces the sign-in screens share: a labelled field with its note, the password field
// with its show/hide toggle and caps-lock hint, and the six-box code input.

import "./signin.css";
import { useId, useState, type InputHTMLAttributes, type KeyboardEvent, type ReactNode } from "react";
import { useText, type TextKey } from "../i18n";
import { cleanCode, codeLength, isEmail } from "./auth.rules";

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

interface CodeInputProps {
  label: string;
  value: string;
  onValue(value: string): void;
  // Called once six digits are there, where the screen submits on its own.
  onComplete?(code: string): void;
  disabled?: boolean;
  autoFocus?: boolean;
}

// One real input under six drawn boxes, so typing, pasting and deleting behave as in any field.
export function CodeInput({ label, value, onValue, onComplete, disabled, autoFocus }: CodeInputProps) {
  const id = useId();
  const [focused, setFocused] = useState(false);
  const digits = Array.from({ length: codeLength }, (_, i) => value[i] ?? "");
  const active = Math.min(value.length, codeLength - 1);
  return (
    <div className="auth-code">
      <label htmlFor={id}>{label}</label>
      <div className="auth-code-boxes" dir="ltr">
        {digits.map((digit, i) => (
          <span
            key={i}
            className="auth-code-box"
            data-filled={digit !== "" || undefined}
            data-active={(focused && i === active) || undefined}
            data-gap={i === 2 || undefined}
            aria-hidden="true"
          >
            {digit}
          </span>
        ))}
        <input
          id={id}
          className="auth-code-input"
          inputMode="numeric"
          autoComplete="one-time-code"
          dir="ltr"
          value={value}
          disabled={disabled}
          autoFocus={autoFocus}
          onFocus={() => setFocused(true)}
          onBlur={() => setFocused(false)}
          onChange={(event) => {
            const code = cleanCode(event.target.value);
            onValue(code);
            if (code.length === codeLength && code !== value) onComplete?.(code);
          }}
        />
      </div>
    </div>
  );
}
