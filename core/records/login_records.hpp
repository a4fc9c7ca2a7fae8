#pragma once
// The answer of every step that can open a session (password sign-in, one-time-code step,
// sign-up completion), and the sign-up mode of the sign-up settings.

#include <cstdint>
#include <optional>

#include "base/secret.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/me.hpp"
#include "core/records/session_records.hpp"

namespace zelto::core {

enum class LoginStatus : std::uint8_t { ok, mfa_required };

enum class SignupMode : std::uint8_t { closed, invite, open };

// The record does not tie the optional keys to the status; the account flow checks that "ok"
// brings `token` and `user`, and "mfa_required" brings `mfa_token`.
struct LoginResponse {
  LoginStatus status = LoginStatus::ok;
  std::optional<base::SecretString> mfa_token;
  std::optional<base::SecretString> token;
  std::optional<Me> user;
  std::optional<Session> session;
};

json::Status read_json(json::Reader& reader, LoginStatus& status);
json::Status read_json(json::Reader& reader, LoginResponse& response);

// The field reader for the `mode` key of the sign-up settings.
json::Status signup_mode_read(json::Reader& reader, SignupMode& mode);
json::Status read_json(json::Reader& reader, SignupMode& mode);
void write_json(json::Writer& writer, SignupMode mode);

}  // namespace zelto::core
