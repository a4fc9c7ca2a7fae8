// Where the application is: starting, signed out, half-way through signing in, or signed in.
// The native sign-in state decides; every answer that is a sign-in state is applied here.

import {
  accountApi,
  asCommandError,
  listenEvent,
  shellEvents,
  type AuthState,
  type Language,
  type Listening,
  type Me,
} from "../commands";
import { languageStore, prepareFirstScreenFormats, storedLanguage } from "../i18n";
import { readText, writeText } from "../lib/pageStorage";
import { createStore, useStore } from "../lib/store";
import { showLanguageFailure } from "./toastStore";

export type { Me };
export type SignInState = AuthState;

export type Phase =
  { kind: "booting" } | { kind: "ready"; auth: SignInState } | { kind: "restore_failed"; code: string };

export interface AuthStoreState {
  phase: Phase;
  lastEmail: string;
}

const lastEmailKey = "qz.lastEmail";

export const authStore = createStore<AuthStoreState>({
  phase: { kind: "booting" },
  lastEmail: readText(lastEmailKey) ?? "",
});

export const signedOut: SignInState = { kind: "signed_out", reason: null };

export function hasMe(auth: SignInState): auth is Extract<SignInState, { kind: "signed_in" | "must_change_password" }> {
  return auth.kind === "signed_in" || auth.kind === "must_change_password";
}

export function applyAuth(auth: SignInState): void {
  authStore.set({ phase: { kind: "ready", auth } });
}

// The account's language follows the page's; the answer is the new sign-in state.
export async function followLanguage(lang: Language): Promise<void> {
  try {
    applyAuth(await accountApi.setLocale(lang));
  } catch {
    // The page's own language has changed all the same.
  }
}

export function currentAuth(): SignInState | null {
  const { phase } = authStore.get();
  return phase.kind === "ready" ? phase.auth : null;
}

export async function boot(): Promise<void> {
  if (authStore.get().phase.kind !== "booting") authStore.set({ phase: { kind: "booting" } });
  let auth: SignInState;
  try {
    const restoring = accountApi.restore();
    // The page has nothing else to do until the answer: the first screen's dates are made now,
    // in the language it starts in (whose table may still be on its way).
    setTimeout(() => prepareFirstScreenFormats(storedLanguage()), 0);
    auth = await restoring;
  } catch (error) {
    authStore.set({ phase: { kind: "restore_failed", code: asCommandError(error).code } });
    return;
  }
  // A restored account brings its language along, shown with the account's first screen; one
  // whose table cannot be loaded leaves the page's own.
  if (hasMe(auth) && (auth.me.locale === "ar" || auth.me.locale === "en")) {
    await languageStore.setLang(auth.me.locale).catch(showLanguageFailure);
  }
  applyAuth(auth);
}

// Signed out locally even when the native side could not say so.
export async function signOut(erase = false): Promise<void> {
  try {
    applyAuth(await accountApi.signOut(erase));
  } catch {
    applyAuth(signedOut);
  }
}

export function rememberEmail(login: string): void {
  writeText(lastEmailKey, login);
  authStore.set({ lastEmail: login });
}

// For the main window's whole life. While booting the restore's answer decides, so the
// watcher's events are dropped until then.
export function listenToAuth(): Listening {
  return listenEvent<AuthState | null>(shellEvents.auth, (payload) => {
    if (authStore.get().phase.kind === "booting") return;
    if (typeof payload === "object" && payload !== null) applyAuth(payload);
  });
}

export function useAuthStore<T>(select: (state: AuthStoreState) => T): T {
  return useStore(authStore, select);
}
