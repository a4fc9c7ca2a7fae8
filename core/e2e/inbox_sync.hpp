#pragma once
// Reading this device's encrypted inbox page by page: Welcomes joined (their groups bound to
// their chats), the rosters of chats with commits refreshed, the items handed to the group
// client in one batch, people's keys learned where entries wait for them, the decrypted messages
// drained into the local history, and only then the page acknowledged and the seen seqs raised.
// An entry still waiting for keys stays unacknowledged, so the server offers it again; a page
// that acknowledges nothing ends the call. The caller holds the engine lock for the whole call.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/inbox_history.hpp"

namespace zelto::e2e {

struct InboxSyncResult {
  // (chat, message) whose storing changed the history: a new message's id, or the id of the
  // message a change names.
  std::vector<std::pair<core::Uuid, core::Uuid>> changed_messages;
  // Chats whose group a Welcome of this call joined.
  std::vector<core::Uuid> joined_chats;
  // (chat, code) of entries left waiting for people's keys: "e2e.need_keys", or the code a
  // person's learning failed with ("e2e.key_changed", say). Items add one pair per chat.
  std::vector<std::pair<core::Uuid, std::string>> chats_needing_keys;
};

// Answers an empty result without a request while device linking holds the inbox. Stops at the
// first failure of a request, of the group client or of the drain, with nothing of that page
// acknowledged; what earlier steps stored stays stored, and entries offered again are known.
boost::asio::awaitable<core::CoreResult<InboxSyncResult>> e2e_inbox_sync(E2eEngine& engine,
                                                                         EngineState& state,
                                                                         std::string_view token,
                                                                         InboxHistory& history);

}  // namespace zelto::e2e
