/*
 * Edits the reaction list in place so that making the same call twice leaves the same list as
 * making it once.
 */
#include "core/chat/apply/reaction_apply_local.hpp"

#include <algorithm>
#include <string>

namespace zelto::chat {

void reaction_apply_local(core::Message& message, std::string_view emoji, const core::Uuid& user,
                          bool on) {
  auto& reactions = message.reactions;
  const auto entry = std::find_if(reactions.begin(), reactions.end(),
                                  [&](const core::Reaction& r) { return r.emoji == emoji; });
  if (entry == reactions.end()) {
    if (on) reactions.push_back(core::Reaction{std::string(emoji), 1, {user}});
    return;
  }
  auto& ids = entry->user_ids;
  if (on) {
    if (std::find(ids.begin(), ids.end(), user) == ids.end()) ids.push_back(user);
  } else {
    ids.erase(std::remove(ids.begin(), ids.end(), user), ids.end());
  }
  // Recounted from the ids, not stepped by one: with ids [A, B], B reacting again leaves 2.
  entry->count = static_cast<std::int64_t>(ids.size());
  // Erasing comes last because it invalidates both entry and ids.
  if (ids.empty()) reactions.erase(entry);
}

}  // namespace zelto::chat
