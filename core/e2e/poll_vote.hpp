#pragma once
// This user's vote on a poll of an encrypted chat, sent as an encrypted change of the poll
// message. Whether the message is a poll with such options is the receivers' check; the send
// refuses what every receiver would refuse.

#include <cstdint>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::chat {
class CoreClient;
}

namespace zelto::e2e {

// The whole new choice, sorted before it goes; an empty list takes the vote back. A message in
// no encrypted chat known here is "poll.not_found"; an option given twice, more than 12 choices
// or a choice above 11 "e2e.not_allowed", with nothing sent; else what the change's send answers.
boost::asio::awaitable<core::CoreResult<void>> e2e_chat_vote(chat::CoreClient& client,
                                                             core::Uuid message_id,
                                                             std::vector<std::uint8_t> choices);

}  // namespace zelto::e2e
