// Which sign-out the confirmation offers: a computer that lost its encryption erases the
// encrypted chats it can no longer read; a ready one keeps them locked for the next sign-in.

import type { TextKey } from "../i18n";

export interface SignOutChoice {
  body: TextKey;
  erase: boolean;
}

export function signOutChoice(status: string | null, lost: string | null): SignOutChoice {
  if (lost !== null || status === "replaced") return { body: "e2e.signOutBody", erase: true };
  if (status === "ready") return { body: "e2e.signOutKeepBody", erase: false };
  return { body: "e2e.signOutPlainBody", erase: false };
}
