#pragma once
// One change of the state database: begun deferred, committed by `commit`, and rolled back when
// it is left any other way (a failure, an early return, an abandoned operation). The MLS
// storage writes through the same connection, so its writes share the fate of the client's.

#include "chat-e2e/client/state_connection.hpp"

namespace zelto::chat_e2e {

class StateTransaction {
 public:
  static E2eResult<StateTransaction> begin(StateConnection& connection);

  StateTransaction(StateTransaction&& other) noexcept : connection_(other.connection_) {
    other.connection_ = nullptr;
  }
  StateTransaction& operator=(StateTransaction&&) = delete;
  ~StateTransaction();

  // A failing commit rolls back too and gives the database failure.
  E2eStatus commit();

 private:
  explicit StateTransaction(StateConnection& connection) : connection_(&connection) {}
  void roll_back();

  StateConnection* connection_;  // null once ended
};

}  // namespace zelto::chat_e2e
