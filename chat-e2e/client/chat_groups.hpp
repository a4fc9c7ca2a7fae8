#pragma once
// The MLS group of each encrypted chat: made under an id that names the chat, bound to it, with
// the chat's roster as the server lists it, and its GroupInfo for a start without other devices.
// A group the server accepted (epoch 1 or later) is never replaced by another for its chat.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat-e2e/client/e2e_client.hpp"
#include "chat-e2e/mls/group/group.hpp"

namespace zelto::chat_e2e {

// "qz-chat/1:" | chat id (36) | ":" | 16 random bytes.
constexpr std::string_view group_id_prefix = "qz-chat/1:";
constexpr std::size_t group_id_bytes = 63;

E2eResult<crypto::Bytes> client_create_group(E2eClient& client, std::string_view chat_id);
// The group of this device alone at epoch 0, stored but bound to no chat.
E2eResult<crypto::Bytes> client_create_group_in(E2eClient& client, crypto::BytesView group_id);
E2eStatus client_bind_group_to_chat(E2eClient& client, crypto::BytesView group_id,
                                    std::string_view chat_id);
E2eResult<std::optional<crypto::Bytes>> client_group_of_chat(E2eClient& client,
                                                             std::string_view chat_id);
E2eStatus client_set_roster(E2eClient& client, crypto::BytesView group_id,
                            const std::vector<std::string>& user_ids);
// The stored MLS group; "unknown group" when none of this id is stored.
E2eResult<mls::Group> client_load_group(E2eClient& client, crypto::BytesView group_id);
// The members' credential identities in leaf order.
E2eResult<std::vector<crypto::Bytes>> client_group_member_identities(E2eClient& client,
                                                                     crypto::BytesView group_id);
// The signed GroupInfo of the current epoch as a serialised MLSMessage; changes nothing.
E2eResult<crypto::Bytes> client_group_info(E2eClient& client, crypto::BytesView group_id);

}  // namespace zelto::chat_e2e
