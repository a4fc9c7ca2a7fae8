// What the sign-in, code and new-password screens send, and how their answers become the
// application's sign-in state.

import { accountApi, asCommandError, CommandError, type Language } from "../commands";
import { languageStore } from "../i18n";
import { applyAuth, hasMe, rememberEmail, signedOut, type SignInState } from "../stores/authStore";
import { normalLogin, passwordFailureCode } from "./auth.rules";

export type Outcome = { ok: true } | { ok: false; error: CommandError };

export const failed = (caught: unknown): Outcome => ({ ok: false, error: asCommandError(caught) });

// The language chosen on the sign-in screen wins over the one the account had stored.
export async function signIn(login: string, password: string, pageLang: Language): Promise<Outcome> {
  const sent = normalLogin(login);
  let answer: SignInState;
  try {
    answer = await accountApi.signIn(sent, password);
  } catch (caught) {
    return failed(caught);
  }
  rememberEmail(sent);
  if (hasMe(answer) && answer.me.locale !== pageLang) {
    try {
      answer = await accountApi.setLocale(pageLang);
    } catch {
      // The account keeps its language; the page keeps the chosen one.
    }
  }
  applyAuth(answer);
  return { ok: true };
}

// A code step that timed out sends the person back to sign in with a note saying so.
export async function submitSignInCode(code: string): Promise<Outcome> {
  try {
    applyAuth(await accountApi.signInCode(code));
    return { ok: true };
  } catch (caught) {
    const error = asCommandError(caught);
    if (error.code === "auth.mfa_token_invalid") {
      applyAuth({ kind: "signed_out", reason: "code_expired" });
      return { ok: true };
    }
    return { ok: false, error };
  }
}

export async function cancelSignInCode(): Promise<void> {
  try {
    applyAuth(await accountApi.cancelCode());
  } catch {
    applyAuth(signedOut);
  }
}

const sessionGone = new Set(["auth.unauthenticated", "auth.session_revoked"]);

export async function changePassword(current: string | null, next: string): Promise<Outcome> {
  try {
    applyAuth(await accountApi.changePassword(current, next));
    return { ok: true };
  } catch (caught) {
    const error = asCommandError(caught);
    if (sessionGone.has(error.code)) {
      applyAuth({ kind: "signed_out", reason: "session_ended" });
      return { ok: true };
    }
    return { ok: false, error: new CommandError(passwordFailureCode(error.code), error.requestId) };
  }
}

// On the new-password screen the account's language follows the page's, once the page shows it.
export async function changeLanguageSignedIn(lang: Language): Promise<void> {
  if (!(await languageStore.setLang(lang).catch(() => false))) return;
  try {
    applyAuth(await accountApi.setLocale(lang));
  } catch {
    // The page language changed all the same.
  }
}
