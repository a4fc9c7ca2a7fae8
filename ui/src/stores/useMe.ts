// The signed-in person's record as the sign-in state holds it, and the one way an account
// command's answer becomes the new sign-in state.

import { applyAuth, hasMe, useAuthStore, type Me, type SignInState } from "./authStore";

export function useMe(): Me | null {
  return useAuthStore((s) => (s.phase.kind === "ready" && hasMe(s.phase.auth) ? s.phase.auth.me : null));
}

export function applyAnswer(answer: SignInState): void {
  applyAuth(answer);
}
