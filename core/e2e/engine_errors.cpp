/*
 * Maps an encryption client error to a coded core error by its kind, writing a warning for all but
 * two kinds.
 */
#include "core/e2e/engine_errors.hpp"

#include <string>

#include "core/base/log.hpp"

namespace zelto::e2e {

namespace {
constexpr std::string_view log_target = "e2e";
}  // namespace

core::CoreError e2e_error_to_core(const chat_e2e::E2eError& error) {
  using Kind = chat_e2e::E2eError::Kind;
  switch (error.kind()) {
    case Kind::MissingKeys:
      return core::err_from_code(code_need_keys);
    case Kind::AccountKeyChanged:
      return core::err_from_code(code_key_changed);
    case Kind::OwnAccountKeyMismatch:
      core::log::warn(log_target, "the server lists an account key for me that is not mine");
      return core::err_from_code(code_own_key_mismatch);
    case Kind::WrongChat:
      core::log::warn(log_target, "the server offered a group that is not this chat's");
      return core::err_from_code(code_group_mismatch);
    // Any kind without a case above, a newly added one too, leaves the switch and becomes
    // code_local.
    default:
      break;
  }
  const std::string text = error.text();
  core::log::warn(log_target, "e2e", {{"error", text}});
  return core::err_from_code(code_local);
}

}  // namespace zelto::e2e
