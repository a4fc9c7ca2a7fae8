#pragma once
// Making sure this device holds a chat's group before it encrypts for the chat or catches up
// with it: a group held is answered at once; a group the server names and the device holds
// under another binding is bound to the chat; otherwise the device rejoins by an external commit
// from the server's GroupInfo, posts the commit and takes the account's revoked devices out.
// The caller holds the engine lock.

#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/crypto/bytes.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// The MLS group id of the chat's group this device now holds. Errors: the server's (its
// "e2e.not_encrypted" for a chat it does not encrypt); the coded "e2e.not_encrypted" for a chat
// whose record names no group; "e2e.need_keys" or a person's learning code when members stay
// untrusted after three learnings; "e2e.group_mismatch" for a GroupInfo of another group;
// "e2e.local" for the client's failures; the rejoin commit's refusal (its group then gone).
boost::asio::awaitable<core::CoreResult<crypto::Bytes>> e2e_chat_group_sync(E2eEngine& engine,
                                                                            EngineState& state,
                                                                            std::string_view token,
                                                                            core::Uuid chat_id);

// The sync of each chat in turn; the chats it could not bring in, in input order. A chat the
// server answers "e2e.not_encrypted" for is passed over in silence. Never fails as a whole.
boost::asio::awaitable<std::vector<core::Uuid>> e2e_rejoin_chat(E2eEngine& engine,
                                                                EngineState& state,
                                                                std::string_view token,
                                                                std::vector<core::Uuid> chat_ids);

// True for the server's own answer "e2e.not_encrypted", not for the coded error of that text.
bool e2e_server_not_encrypted(const core::CoreError& error);

}  // namespace zelto::e2e
