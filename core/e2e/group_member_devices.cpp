/*
 * Reads a chat's group members from the local client state and turns each identity into a pair of
 * ids. The guard stays in the coroutine's frame until the return, so the whole synchronous lookup
 * runs under the engine lock.
 */
#include "core/e2e/group_member_devices.hpp"

#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "core/e2e/key_service_reply.hpp"

namespace zelto::e2e {

namespace {

using Members = std::vector<std::pair<core::Uuid, core::Uuid>>;

std::optional<Members> members_of(chat_e2e::E2eClient& client, core::Uuid chat_id) {
  auto group = chat_e2e::client_group_of_chat(client, uuid_text(chat_id));
  if (!group.ok() || !group.value()) return std::nullopt;
  auto identities = chat_e2e::client_group_member_identities(client, *group.value());
  if (!identities.ok()) return std::nullopt;
  Members members;
  for (const crypto::Bytes& identity : identities.value()) {
    auto parsed = chat_e2e::identity_parse(identity);
    // Skipping shortens the list, so positions in it are not leaf indexes: if the second of three
    // identities does not parse, the third member lands at index 1.
    if (!parsed.ok()) continue;
    const auto user = core::Uuid::parse(parsed.value().user_id());
    const auto device = core::Uuid::parse(parsed.value().device_id());
    if (user && device) members.emplace_back(*user, *device);
  }
  return members;
}

}  // namespace

boost::asio::awaitable<std::optional<Members>> e2e_group_member_devices(E2eEngine& engine,
                                                                        core::Uuid chat_id) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return std::nullopt;
  co_return members_of(state->client, chat_id);
}

}  // namespace zelto::e2e
