/*
 * Turns failures around encrypted files into two kinds of error: `E2eError` for damage in the
 * encrypted form, `CoreError` for local I/O and for uploads. The I/O error's text goes to the log,
 * and the caller gets the bare code.
 */
#include "core/e2e/history/file_errors.hpp"

#include <utility>
#include <variant>

#include "base/overloaded.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"

namespace zelto::e2e {

namespace {
constexpr std::string_view file_subject = "encrypted file";
}  // namespace

core::CoreError e2e_file_read_error(const std::error_code& error) {
  const std::string text = error.message();
  core::log::warn("e2e", "e2e file", {{"error", text}});
  return core::err_from_code(core::codes::e2e_file);
}

chat_e2e::E2eError e2e_file_error_reordered() {
  return e2e_file_error("changed, reordered or cut short");
}

chat_e2e::E2eError e2e_file_error(std::string detail) {
  return chat_e2e::E2eError::malformed(std::string(file_subject), std::move(detail));
}

core::CoreError e2e_file_upload_error(core::TransferError error) {
  // There is no catch-all branch, so a new alternative in `error.kind` does not compile until it
  // is mapped here. `error` is this function's own value, which lets the first branch move the
  // `CoreError` out.
  return std::visit(
      base::Overloaded{
          [](core::CoreError& e) { return std::move(e); },
          [](core::TransferError::RateLimited&) {
            return core::CoreError::api(std::string(core::codes::rate_limited), std::nullopt, 429);
          },
          [](core::TransferError::Conflict&) {
            return core::CoreError::protocol("upload out of step");
          },
          [](core::TransferError::Gone&) { return core::err_from_code(core::codes::e2e_file); },
      },
      error.kind);
}

}  // namespace zelto::e2e
