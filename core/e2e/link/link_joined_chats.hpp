#pragma once
// Which of a list of chats this device has really joined: the ones whose group the encryption
// state names and can load. The new device tells the old one these, so history is sent only for
// chats it can read.

#include <vector>

#include "chat-e2e/client/e2e_client.hpp"
#include "core/base/uuid.hpp"

namespace zelto::e2e {

// In list order; a chat whose lookup or load fails is left out. The caller holds the engine lock.
std::vector<core::Uuid> e2e_link_joined_chats(const std::vector<core::Uuid>& chat_ids,
                                              chat_e2e::E2eClient& client);

}  // namespace zelto::e2e
