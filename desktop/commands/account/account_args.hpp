/*
 * Describes each command's arguments as a struct that pairs the command name with its argument
 * keys. fields() ties every key to the member it fills and marks it required, optional or
 * defaulted; commands without arguments are NoArgs aliases. The quoted keys are the interface to
 * the caller and often differ from the member names, so a member can be renamed freely but a key
 * cannot.
 */
#pragma once
// The arguments of the session, sign-up, security and profile commands. Passwords and codes
// that stand for one are read straight into wiped buffers.

#include <optional>
#include <string>
#include <string_view>

#include "base/secret.hpp"
#include "core/account/profile_change.hpp"
#include "core/base/uuid.hpp"
#include "core/records/custom_status.hpp"
#include "core/records/me.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

// Signing in and out.

using AuthRestoreArgs = NoArgs<"auth_restore">;
using AuthStateArgs = NoArgs<"auth_state">;
using AuthCancelCodeArgs = NoArgs<"auth_cancel_code">;

// The login is ordinary text; only the password goes into a SecretString.
struct AuthSignInArgs {
  static constexpr std::string_view command = "auth_sign_in";
  std::string login;
  base::SecretString password;
  auto fields() {
    return arg::fields(arg::required("login", login), arg::required("password", password));
  }
};

struct AuthSignInCodeArgs {
  static constexpr std::string_view command = "auth_sign_in_code";
  std::string code;
  auto fields() { return arg::fields(arg::required("code", code)); }
};

// An absent current password stays nullopt, which the handler can tell from an empty one. The
// other key is "new", a C++ keyword, hence the member name `next`.
struct AuthChangePasswordArgs {
  static constexpr std::string_view command = "auth_change_password";
  std::optional<base::SecretString> current;
  base::SecretString next;
  auto fields() {
    return arg::fields(arg::optional("current", current), arg::required("new", next));
  }
};

// Erasing has to be asked for: without the key, `erase` stays false and the command still reads.
struct AuthSignOutArgs {
  static constexpr std::string_view command = "auth_sign_out";
  bool erase = false;
  auto fields() { return arg::fields(arg::defaulted("erase", erase)); }
};

struct DeleteAccountArgs {
  static constexpr std::string_view command = "delete_account";
  base::SecretString password;
  auto fields() { return arg::fields(arg::required("password", password)); }
};

// Sign-up and password reset.

using SignupConfigArgs = NoArgs<"signup_config">;

// Without an invite code the member stays nullopt rather than becoming empty text. The `en` on the
// locale is only a starting value, since the key is required.
struct SignupEmailArgs {
  static constexpr std::string_view command = "signup_email";
  std::string email;
  std::optional<std::string> invite_code;
  core::Locale locale = core::Locale::en;
  auto fields() {
    return arg::fields(arg::required("email", email), arg::optional("inviteCode", invite_code),
                       arg::required("locale", locale));
  }
};

struct SignupVerifyArgs {
  static constexpr std::string_view command = "signup_verify";
  std::string email;
  std::string code;
  auto fields() { return arg::fields(arg::required("email", email), arg::required("code", code)); }
};

struct SignupWaitlistArgs {
  static constexpr std::string_view command = "signup_waitlist";
  std::string email;
  auto fields() { return arg::fields(arg::required("email", email)); }
};

// Holds neither an email nor a code, so these arguments alone do not say which address the account
// is for.
struct SignupCompleteArgs {
  static constexpr std::string_view command = "signup_complete";
  std::string username;
  std::string display_name;
  base::SecretString password;
  core::Locale locale = core::Locale::en;
  auto fields() {
    return arg::fields(arg::required("username", username),
                       arg::required("displayName", display_name),
                       arg::required("password", password), arg::required("locale", locale));
  }
};

// Takes the locale along with the address, as SignupEmailArgs does, and has no invite code.
struct PasswordForgotArgs {
  static constexpr std::string_view command = "password_forgot";
  std::string email;
  core::Locale locale = core::Locale::en;
  auto fields() {
    return arg::fields(arg::required("email", email), arg::required("locale", locale));
  }
};

// Unlike SignupCompleteArgs, this repeats the email and code beside the new password, so the
// request names its account by itself.
struct PasswordResetArgs {
  static constexpr std::string_view command = "password_reset";
  std::string email;
  std::string code;
  base::SecretString new_password;
  auto fields() {
    return arg::fields(arg::required("email", email), arg::required("code", code),
                       arg::required("newPassword", new_password));
  }
};

// Signed-in sessions and two-step sign-in.

using SecuritySessionsArgs = NoArgs<"security_sessions">;
using TotpSetupArgs = NoArgs<"totp_setup">;

// The id is a Uuid, not text, so the handler works with a parsed value.
struct SecurityRevokeArgs {
  static constexpr std::string_view command = "security_revoke";
  core::Uuid session_id;
  auto fields() { return arg::fields(arg::required("sessionId", session_id)); }
};

struct TotpEnableArgs {
  static constexpr std::string_view command = "totp_enable";
  std::string code;
  auto fields() { return arg::fields(arg::required("code", code)); }
};

// Turning two-step sign-in off takes the password as well as a code, while TotpEnableArgs takes a
// code alone.
struct TotpDisableArgs {
  static constexpr std::string_view command = "totp_disable";
  base::SecretString password;
  std::string code;
  auto fields() {
    return arg::fields(arg::required("password", password), arg::required("code", code));
  }
};

// Profile, status, username, privacy and language.

struct SetLocaleArgs {
  static constexpr std::string_view command = "set_locale";
  core::Locale locale = core::Locale::en;
  auto fields() { return arg::fields(arg::required("locale", locale)); }
};

// `on` is required, not defaulted like `erase`: its initial false must not let a call without the
// key pass as switching the setting off.
struct SetLastSeenVisibleArgs {
  static constexpr std::string_view command = "set_last_seen_visible";
  bool on = false;
  auto fields() { return arg::fields(arg::required("on", on)); }
};

// The whole change sits under one key, so its own fields are described by core::PrivacyChange and
// not here.
struct SetPrivacyArgs {
  static constexpr std::string_view command = "set_privacy";
  core::PrivacyChange change;
  auto fields() { return arg::fields(arg::required("change", change)); }
};

// The key here is "name", whereas sign-up sends the same kind of value as "displayName".
struct SetDisplayNameArgs {
  static constexpr std::string_view command = "set_display_name";
  std::string name;
  auto fields() { return arg::fields(arg::required("name", name)); }
};

struct ChangeUsernameArgs {
  static constexpr std::string_view command = "change_username";
  std::string username;
  auto fields() { return arg::fields(arg::required("username", username)); }
};

// Has the same shape as ChangeUsernameArgs; only the command name tells a check from a change.
struct CheckUsernameArgs {
  static constexpr std::string_view command = "check_username";
  std::string username;
  auto fields() { return arg::fields(arg::required("username", username)); }
};

// Taken as plain text; no number format is checked at this point.
struct SetPhoneArgs {
  static constexpr std::string_view command = "set_phone";
  std::string phone;
  auto fields() { return arg::fields(arg::required("phone", phone)); }
};

// A missing status is accepted and leaves nullopt, so the handler can tell having no status from a
// status with content.
struct SetStatusArgs {
  static constexpr std::string_view command = "set_status";
  std::optional<core::CustomStatus> status;
  auto fields() { return arg::fields(arg::optional("status", status)); }
};

}  // namespace zelto::desktop
