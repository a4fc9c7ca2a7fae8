import { invokeCommand } from "../invoke";
import type { SignupConfig } from "../answers";
import type { AuthState, Language } from "../types";

export const signupApi = {
  openLegal: (page: string, lang: string) => invokeCommand<null>("open_legal", { page, lang }),
  config: () => invokeCommand<SignupConfig>("signup_config"),
  email: (email: string, inviteCode: string | null, locale: Language) =>
    invokeCommand<null>("signup_email", { email, inviteCode, locale }),
  verify: (email: string, code: string) => invokeCommand<null>("signup_verify", { email, code }),
  complete: (username: string, displayName: string, password: string, locale: Language) =>
    invokeCommand<AuthState>("signup_complete", { username, displayName, password, locale }),
  waitlist: (email: string) => invokeCommand<null>("signup_waitlist", { email }),
  forgotPassword: (email: string, locale: Language) => invokeCommand<null>("password_forgot", { email, locale }),
  resetPassword: (email: string, code: string, newPassword: string) =>
    invokeCommand<null>("password_reset", { email, code, newPassword }),
};
