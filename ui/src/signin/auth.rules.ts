// The rules of the sign-in, sign-up and password forms, as pure functions.

import { codePointCount } from "../i18n";

export const lockMs = 900_000;
export const passwordMinLength = 12;
export const passwordMaxLength = 128;

// One or more characters other than white space and "@", one "@", then a domain of at least two
// dot-separated parts without white space, "@" or empty parts.
const emailPattern = /^[^\s@]+@[^\s@.]+(\.[^\s@.]+)+$/u;

export function normalLogin(text: string): string {
  return text.trim().toLowerCase();
}

export function isEmail(text: string): boolean {
  return emailPattern.test(text.trim());
}

export function isSignInUsername(text: string): boolean {
  return /^[a-z0-9._-]{2,15}$/.test(normalLogin(text));
}

// Sign-up asks for a longer username than sign-in accepts.
export function isSignUpUsername(text: string): boolean {
  return /^[a-z0-9._-]{4,15}$/.test(normalLogin(text));
}

export function isValidLogin(text: string): boolean {
  return text.includes("@") ? isEmail(text) : isSignInUsername(text);
}

export type SignInNote = "signIn.missing" | "signIn.emailInvalid";

export interface SignInProblems {
  login?: SignInNote;
  password?: "signIn.missing";
}

// What stops a sign-in from being sent; empty when it may go.
export function signInProblems(login: string, password: string): SignInProblems {
  const problems: SignInProblems = {};
  if (login.trim() === "") problems.login = "signIn.missing";
  if (password === "") problems.password = "signIn.missing";
  if (problems.login || problems.password) return problems;
  if (!isValidLogin(login)) problems.login = "signIn.emailInvalid";
  return problems;
}

export interface PasswordRules {
  length: boolean;
  noUsername: boolean;
}

export function passwordRules(password: string, username: string | null): PasswordRules {
  const length = codePointCount(password);
  const name = (username ?? "").trim().toLowerCase();
  return {
    length: length >= passwordMinLength && length <= passwordMaxLength,
    noUsername: name === "" || !password.toLowerCase().includes(name),
  };
}

export interface MismatchView {
  password: string;
  confirm: string;
  submitted: boolean;
  confirmLeft: boolean; // only the new-password screen counts this
}

export function showsMismatch({ password, confirm, submitted, confirmLeft }: MismatchView): boolean {
  if (password === confirm) return false;
  return submitted || confirmLeft || codePointCount(confirm) >= codePointCount(password);
}

// A failure to reach the server says nothing about what was typed: it stays, so that trying
// again sends the same.
export function isConnectionFailure(code: string): boolean {
  return code.startsWith("network.");
}

// The server refuses a short password as a bad request; the person reads the length rule.
export function passwordFailureCode(code: string): string {
  return code === "request.invalid" ? "password.too_short" : code;
}

export function typedUsername(text: string): string {
  return Array.from(text.toLowerCase()).slice(0, 15).join("");
}

export function typedInviteCode(text: string): string {
  return Array.from(text.toUpperCase()).slice(0, 32).join("");
}

export function isDisplayName(text: string): boolean {
  const length = codePointCount(text.trim());
  return length >= 1 && length <= 64;
}

// The forgotten-password form starts from the last login only when that was an e-mail.
export function forgotStartEmail(lastLogin: string): string {
  return lastLogin.includes("@") ? lastLogin : "";
}

export function lockLeftMs(lockedUntil: number | null, now: number): number {
  return lockedUntil === null ? 0 : Math.max(0, lockedUntil - now);
}

// "14:59" for the lock countdown, rounded up so the last second still shows.
export function lockLeftText(ms: number): string {
  const seconds = Math.ceil(ms / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

// The shape of recovery and invite codes, shown in their empty fields; not a word to translate.
export const recoveryPlaceholder = "XXXX-XXXX";
