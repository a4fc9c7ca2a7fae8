#pragma once
// What the engine posted or read outside a sync pass (the journal replay of an opening, the
// inbox read a send catches up with) and the page has not been shown yet: the next pass shows it
// as it shows its own. Kept behind a plain lock of the engine.

#include <utility>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/e2e/replayed_message.hpp"

namespace zelto::e2e {

struct UnshownChanges {
  std::vector<ReplayedMessage> replayed;
  // (chat, message) whose storing changed the local history.
  std::vector<std::pair<core::Uuid, core::Uuid>> changed_messages;

  bool empty() const { return replayed.empty() && changed_messages.empty(); }
};

}  // namespace zelto::e2e
