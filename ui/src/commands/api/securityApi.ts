import { invokeCommand } from "../invoke";
import type { Uuid } from "../types";

export const securityApi = {
  sessions: () => invokeCommand<unknown[]>("security_sessions"),
  revoke: (sessionId: Uuid) => invokeCommand<null>("security_revoke", { sessionId }),
  totpSetup: () => invokeCommand<{ secret: string; qr_data_uri: string }>("totp_setup"),
  totpEnable: (code: string) => invokeCommand<unknown>("totp_enable", { code }),
  totpDisable: (password: string, code: string) => invokeCommand<null>("totp_disable", { password, code }),
};
