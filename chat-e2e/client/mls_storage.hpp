#pragma once
// Where the MLS layer's values live: tables of their own in the state database, reached through
// the client's connection so that their writes share the client's transactions. The client's own
// SQL never names them. Each migration is applied once, in version order, and noted in the
// storage's history table.

#include "chat-e2e/client/state_connection.hpp"

namespace zelto::chat_e2e {

// Storage failures name the migration that failed.
E2eStatus mls_storage_migrate(StateConnection& connection);

}  // namespace zelto::chat_e2e
