#include "core/records/login_records.hpp"

#include <array>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<LoginStatus>, 2> login_status_texts{{
    {"ok", LoginStatus::ok},
    {"mfa_required", LoginStatus::mfa_required},
}};

constexpr std::array<json::EnumText<SignupMode>, 3> signup_mode_texts{{
    {"closed", SignupMode::closed},
    {"invite", SignupMode::invite},
    {"open", SignupMode::open},
}};

}  // namespace

json::Status read_json(json::Reader& reader, LoginStatus& status) {
  return json::read_enum<LoginStatus>(reader, status, login_status_texts);
}

json::Status read_json(json::Reader& reader, LoginResponse& response) {
  return json::read_record(
      reader, json::required("status", response.status),
      json::optional("mfa_token", response.mfa_token), json::optional("token", response.token),
      json::optional("user", response.user), json::optional("session", response.session));
}

json::Status signup_mode_read(json::Reader& reader, SignupMode& mode) {
  return json::read_enum<SignupMode>(reader, mode, signup_mode_texts);
}

json::Status read_json(json::Reader& reader, SignupMode& mode) {
  return signup_mode_read(reader, mode);
}

void write_json(json::Writer& writer, SignupMode mode) {
  writer.value(json::enum_text(signup_mode_texts, mode));
}

}  // namespace zelto::core
