// What the profile forms accept before anything is sent: the display name and the phone number.

import { codePointCount, latinDigits } from "../i18n";

export const displayNameMax = 64;
export const phoneFieldMax = 32;

export function displayNameFits(typed: string): boolean {
  const length = codePointCount(typed.trim());
  return length >= 1 && length <= displayNameMax;
}

// Save is offered only for a real change; an empty field and no stored phone are the same.
export function phoneChanged(typed: string, stored: string | null): boolean {
  return typed.trim() !== (stored ?? "");
}

// A number written for people: it starts with "+" or "00", holds only digits and the usual
// separators, and has 7 to 15 digits once the "00" and the separators are gone.
export function phoneFits(typed: string): boolean {
  const phone = latinDigits(typed.trim());
  if (!phone.startsWith("+") && !phone.startsWith("00")) return false;
  if (!/^[0-9+ ().-]+$/.test(phone)) return false;
  const digits = phone.replace(/[^0-9]/g, "").replace(/^00/, "");
  return digits.length >= 7 && digits.length <= 15;
}

// The server's generic refusal of a field reads as that field's own rule.
export function fieldFailureCode(code: string, fieldCode: string): string {
  return code === "request.invalid" ? fieldCode : code;
}
