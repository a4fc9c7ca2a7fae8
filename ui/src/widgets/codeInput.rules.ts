// The six-digit codes of sign-in, sign-up, password reset and two-step verification.

import { latinDigits } from "../i18n";

export const codeLength = 6;

// Digits typed or pasted into a code field: Arabic-Indic digits count as the same digits,
// everything else is dropped, and no more than six are kept.
export function cleanCode(text: string): string {
  return latinDigits(text)
    .replace(/[^0-9]/g, "")
    .slice(0, codeLength);
}
