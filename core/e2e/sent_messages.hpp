#pragma once
// How this device's own encrypted messages come back into the page's view after the sync pass
// posted them again: the journal's waiting texts put back into the outbox once per sign-in, and
// a sent message read from the local history as the page's record. Posting lives beside the
// engine; the pass reaches it through this, and until posting installs its own the stand-in
// shows nothing and reads nothing, so a re-sent message stays pending on the page until the
// chat is loaded again.

#include <atomic>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/records/message.hpp"

namespace zelto::e2e {

inline constexpr std::string_view sent_message_not_stored = "sent message not stored";

class SentMessages {
 public:
  virtual ~SentMessages() = default;
  // Adds the journal's waiting texts to the outbox as waiting entries and tells the page, once:
  // sets `shown` only when the journal was read. Never fails.
  virtual boost::asio::awaitable<void> show_journaled(chat::CoreClient& client, E2eEngine& engine,
                                                      std::atomic<bool>& shown) = 0;
  // The page's record of the sent message `message_id` of the local history, answering the
  // outbox entry `client_msg_id`; every failure is "client.protocol" ("sent message not stored").
  virtual core::CoreResult<core::Message> read_sent(E2eEngine& engine, core::Uuid message_id,
                                                    core::Uuid client_msg_id) = 0;
};

class SentMessagesStandIn final : public SentMessages {
 public:
  boost::asio::awaitable<void> show_journaled(chat::CoreClient&, E2eEngine&,
                                              std::atomic<bool>&) override {
    co_return;
  }
  core::CoreResult<core::Message> read_sent(E2eEngine&, core::Uuid, core::Uuid) override {
    return core::fail(core::CoreError::protocol(std::string(sent_message_not_stored)));
  }
};

}  // namespace zelto::e2e
