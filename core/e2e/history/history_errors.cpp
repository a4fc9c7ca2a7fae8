/*
 * Logs the store's own text and returns a bare code, so database details do not travel with the
 * error.
 */
#include "core/e2e/history/history_errors.hpp"

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"

namespace zelto::e2e {

core::CoreError e2e_local_db_error(const core::LocalStoreError& error) {
  core::log::warn("e2e", "e2e local database", {{"error", error.text}});
  return core::err_from_code(core::codes::e2e_local);
}

}  // namespace zelto::e2e
