#pragma once
// One page of a message's read receipts, or only their counts, fetched afresh every time.

#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/receipts.hpp"

namespace zelto::chat {

class CoreClient;

// Which of the two lists the server pages through.
enum class ReceiptsTab { read, not_read };

struct ReceiptsQuery {
  std::optional<ReceiptsTab> tab;
  std::optional<std::string> cursor;  // the `next_cursor` of the previous page
  bool counts_only = false;
};

// GET v1/messages/{id}/receipts through the authorised call, with `tab`, `cursor` and
// `counts_only` in that order, each only when given. A body that is no Receipts record fails
// as the protocol error.
boost::asio::awaitable<core::CoreResult<core::Receipts>> chat_receipts_page(CoreClient& client,
                                                                            core::Uuid message_id,
                                                                            ReceiptsQuery query);

}  // namespace zelto::chat
