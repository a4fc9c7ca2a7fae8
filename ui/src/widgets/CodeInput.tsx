// A six-digit code field, drawn as six boxes.

import { useId, useState } from "react";
import { cleanCode, codeLength } from "./codeInput.rules";
import "./codeInput.css";

interface CodeInputProps {
  label: string;
  value: string;
  onValue(value: string): void;
  // Called once six digits are there, where the screen submits on its own.
  onComplete?(code: string): void;
  // While the code is checked it cannot change; the field keeps the focus, so that the person
  // can type again straight after a refusal.
  busy?: boolean;
  invalid?: boolean;
  autoFocus?: boolean;
}

// One real input under six drawn boxes, so typing, pasting and deleting behave as in any field.
export function CodeInput({ label, value, onValue, onComplete, busy, invalid, autoFocus }: CodeInputProps) {
  const id = useId();
  const [focused, setFocused] = useState(false);
  const digits = Array.from({ length: codeLength }, (_, i) => value[i] ?? "");
  const active = Math.min(value.length, codeLength - 1);
  return (
    <div className="auth-code">
      <label htmlFor={id}>{label}</label>
      <div className="auth-code-boxes" dir="ltr" data-invalid={invalid || undefined}>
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
          readOnly={busy}
          aria-invalid={invalid || undefined}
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
