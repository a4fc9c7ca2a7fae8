#pragma once
// A failure of the account's local history as the rest of the core sees it: "e2e.local", with
// the store's text only in the warning "e2e local database".

#include "core/base/error.hpp"
#include "core/store/local_db.hpp"

namespace zelto::e2e {

core::CoreError e2e_local_db_error(const core::LocalStoreError& error);

}  // namespace zelto::e2e
