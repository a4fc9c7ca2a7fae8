import { invokeCommand } from "../invoke";
import type { SignInSession } from "../answers";
import type { Uuid } from "../types";

export const securityApi = {
  sessions: () => invokeCommand<SignInSession[]>("security_sessions"),
  revoke: (sessionId: Uuid) => invokeCommand<null>("security_revoke", { sessionId }),
  totpSetup: () => invokeCommand<{ secret: string; qr_data_uri: string }>("totp_setup"),
  // The one-time recovery codes.
  totpEnable: (code: string) => invokeCommand<string[]>("totp_enable", { code }),
  totpDisable: (password: string, code: string) => invokeCommand<null>("totp_disable", { password, code }),
};
