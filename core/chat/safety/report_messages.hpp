#pragma once
// Which held messages go with a report: the reported message and up to four ordinary ones before
// it, or a person's last five ordinary messages. The preview and the report use the same choice,
// so the page shows exactly what leaves the computer. Nothing is fetched from the server.

#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"
#include "core/chat/safety/report_draft.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

inline constexpr std::size_t report_message_limit = 5;

// In ascending `seq`, from the chat's loaded timeline and its open thread; never fails.
boost::asio::awaitable<std::vector<core::Message>> report_collect_messages(
    CoreClient& client, const ReportDraft& draft);

}  // namespace zelto::chat
