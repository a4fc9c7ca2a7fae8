// The username dialog's rules: what a typed name becomes, what it fails locally, and how the
// server's checks and refusals decide what the dialog allows.

import type { UsernameCheck } from "../commands/answers";
import type { TextKey } from "../i18n";

export const usernameFieldMax = 23;
export const usernameMin = 4;
export const usernameMax = 15;
export const checkDelayMs = 350;
export const checkFreshMs = 10_000;

export type LocalProblem = NonNullable<UsernameCheck["reason"]>;

export type { UsernameCheck };

// Typed text trimmed, without one leading "@", in lower case.
export function usernameCandidate(typed: string): string {
  return typed.trim().replace(/^@/, "").toLowerCase();
}

export function localProblem(name: string): LocalProblem | null {
  if (!/^[a-z0-9._-]*$/.test(name)) return "chars";
  if (name.length < usernameMin) return "short";
  if (name.length > usernameMax) return "long";
  if (name === "all" || name === "everyone") return "reserved";
  return null;
}

export const problemText: Record<LocalProblem, TextKey> = {
  chars: "username.hintChars",
  short: "username.hintShort",
  long: "username.hintLong",
  reserved: "username.hintReserved",
};

// Answers that mean the check itself is missing here: the dialog stops asking and goes on
// without it.
export function checkingUnavailable(code: string): boolean {
  return code === "route.not_found" || code === "client.ipc" || code === "client.unhandled";
}

// Refusals of the change that belong to the name typed, shown in the field.
export function isNameError(code: string): boolean {
  return ["user.username_invalid", "request.invalid", "user.username_taken", "user.username_held"].includes(code);
}

// Refusals that say the person may not change the username at all now.
export function blockFromCode(code: string): Block | null {
  if (code === "user.username_too_soon") return { kind: "too_soon", until: null };
  if (code === "user.username_locked") return { kind: "locked", until: null };
  return null;
}

export interface Block {
  kind: "too_soon" | "locked";
  until: string | null;
}

export function blockFromCheck(check: UsernameCheck): Block | null {
  if (check.can_change || (check.blocked !== "too_soon" && check.blocked !== "locked")) return null;
  return { kind: check.blocked, until: check.changeable_at };
}

// The alert of a blocked dialog: the date when a later one is known, else the refusal's words.
export function blockText(block: Block, now: number): { key: TextKey; until: Date | null } {
  const until = block.until === null ? null : new Date(block.until);
  if (block.kind === "too_soon" && until && !Number.isNaN(until.getTime()) && until.getTime() > now) {
    return { key: "username.blockedSoon", until };
  }
  return {
    key: block.kind === "too_soon" ? "error.user.username_too_soon" : "error.user.username_locked",
    until: null,
  };
}

export function nameErrorText(code: string): TextKey {
  if (code === "request.invalid") return "error.user.username_invalid";
  return `error.${code}` as TextKey;
}

// What a server answer says about the name itself, as an error text or nothing.
export function checkErrorText(check: UsernameCheck): TextKey | null {
  if (check.status === "taken") return "error.user.username_taken";
  if (check.status === "invalid") return problemText[check.reason ?? "chars"] ?? problemText.chars;
  return null;
}

export interface HintInput {
  problem: LocalProblem | null;
  checking: boolean;
  available: boolean;
  error: TextKey | null;
}

// The line under the field; an error has its own line and wins over this one.
export function usernameHint({ problem, checking, available, error }: HintInput): TextKey {
  if (problem) return problemText[problem];
  if (checking) return "username.checking";
  if (available && !error) return "username.available";
  return "username.rules";
}
