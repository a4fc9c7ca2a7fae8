#pragma once
// Sending a report with the held messages it carries, and blocking the reported person through
// it: the server makes the block, this device forgets the direct chats with that person and
// reloads the blocked list.

#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/safety/report_draft.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

inline constexpr std::size_t report_comment_max_chars = 1000;
inline constexpr std::size_t report_body_max_chars = 8000;
inline constexpr std::size_t report_files_max = 20;
inline constexpr std::size_t report_file_name_max_chars = 255;

// The JSON body of POST v1/reports; `comment` already trimmed.
std::string report_body_json(const ReportDraft& draft, const std::string& comment,
                             const std::vector<core::Message>& messages);

// "report.target" without a message or person, "report.comment_too_long" for a trimmed comment
// over the limit, both before anything else; a failed reload of the blocked list after an
// accepted report is logged only.
boost::asio::awaitable<core::CoreResult<void>> report_send(CoreClient& client, ReportDraft draft);

// Forgets the direct chats with this person; never the signed-in person's own.
boost::asio::awaitable<void> safety_forget_blocked_chats(CoreClient& client, Uuid user_id);

}  // namespace zelto::chat
