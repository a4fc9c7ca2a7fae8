/*
 * Reduces the user and device pairs of a chat's local group to a sorted list of distinct users,
 * using only what an already opened engine holds.
 */
#include "core/e2e/chat_people.hpp"

#include <algorithm>

#include "core/e2e/group_member_devices.hpp"

namespace zelto::e2e {

boost::asio::awaitable<std::optional<std::vector<core::Uuid>>> e2e_chat_people(
    E2eEngine& engine, core::Uuid conversation_id) {
  const bool opened = engine.open_account.with(
      [](const std::optional<OpenAccountKey>& account) { return account.has_value(); });
  if (!opened) co_return std::nullopt;
  auto reading = e2e_group_member_devices(engine, conversation_id);
  auto members = co_await std::move(reading);
  if (!members) co_return std::nullopt;
  std::vector<core::Uuid> people;
  for (const auto& [user, device] : *members) people.push_back(user);
  // Sorting must come first, since unique drops only neighbouring repeats: A, B, A becomes A, A, B
  // and then A, B.
  std::sort(people.begin(), people.end());
  people.erase(std::unique(people.begin(), people.end()), people.end());
  co_return people;
}

}  // namespace zelto::e2e
