import { invokeCommand } from "../invoke";
import type { CustomStatus } from "../../stores/chatRecords";
import type { UsernameCheck } from "../answers";
import type { PrivacyChange } from "../argumentRecords";
import type { AuthState, Language } from "../types";

export const accountApi = {
  appInfo: () => invokeCommand<{ version: string; platform: string }>("app_info"),
  takeLink: () => invokeCommand<string | null>("links_take"),
  clipboardText: () => invokeCommand<string | null>("clipboard_text"),
  restore: () => invokeCommand<AuthState>("auth_restore"),
  authState: () => invokeCommand<AuthState>("auth_state"),
  signIn: (login: string, password: string) => invokeCommand<AuthState>("auth_sign_in", { login, password }),
  signInCode: (code: string) => invokeCommand<AuthState>("auth_sign_in_code", { code }),
  cancelCode: () => invokeCommand<AuthState>("auth_cancel_code"),
  // `current` is null where the forced-change screen does not ask for the old password.
  changePassword: (current: string | null, newPassword: string) =>
    invokeCommand<AuthState>("auth_change_password", { current, new: newPassword }),
  signOut: (erase = false) => invokeCommand<AuthState>("auth_sign_out", { erase }),
  deleteAccount: (password: string) => invokeCommand<AuthState>("delete_account", { password }),
  setLocale: (locale: Language) => invokeCommand<AuthState>("set_locale", { locale }),
  setLastSeenVisible: (on: boolean) => invokeCommand<AuthState>("set_last_seen_visible", { on }),
  setPrivacy: (change: PrivacyChange) => invokeCommand<AuthState>("set_privacy", { change }),
  setDisplayName: (name: string) => invokeCommand<AuthState>("set_display_name", { name }),
  changeUsername: (username: string) => invokeCommand<AuthState>("change_username", { username }),
  checkUsername: (username: string) => invokeCommand<UsernameCheck>("check_username", { username }),
  setPhone: (phone: string) => invokeCommand<AuthState>("set_phone", { phone }),
  setStatus: (status: CustomStatus | null) => invokeCommand<AuthState>("set_status", { status }),
};
