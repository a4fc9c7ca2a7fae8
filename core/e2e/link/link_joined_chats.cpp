/*
 * Filters the chats by what the encryption state can load; a failure drops the chat and not the
 * call.
 */
#include "core/e2e/link/link_joined_chats.hpp"

#include "chat-e2e/client/chat_groups.hpp"

namespace zelto::e2e {

std::vector<core::Uuid> e2e_link_joined_chats(const std::vector<core::Uuid>& chat_ids,
                                              chat_e2e::E2eClient& client) {
  std::vector<core::Uuid> joined;
  for (const core::Uuid& chat_id : chat_ids) {
    auto group_id = chat_e2e::client_group_of_chat(client, chat_id.to_string());
    // A lookup can succeed and still name no group, so both are asked before the id is used.
    if (!group_id.ok() || !group_id.value()) continue;
    if (!chat_e2e::client_load_group(client, *group_id.value()).ok()) continue;
    joined.push_back(chat_id);
  }
  return joined;
}

}  // namespace zelto::e2e
