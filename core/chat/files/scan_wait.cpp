/*
 * Asks the server for an attachment's record again and again until its status settles the wait. A
 * ready record ends it with success, three other statuses end it with local error codes, and the
 * remaining two lead to a pause and another poll. A failed poll ends the wait too, since nothing
 * here retries it.
 */
#include "core/chat/files/scan_wait.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/base/error_codes.hpp"
#include "core/records/attachment.hpp"
#include "core/session/account_session.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {
namespace {

using namespace std::chrono_literals;

constexpr auto first_pause = 250ms;
constexpr auto longest_pause = 2'000ms;
constexpr auto scan_limit = 60s;

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> photos_wait_ready(CoreClient& client,
                                                                 Uuid attachment_id) {
  core::Clock& clock = client.session().clock();
  const auto start = clock.steady_now();
  std::chrono::milliseconds pause = first_pause;
  const std::string path = "v1/attachments/" + attachment_id.to_string();
  for (;;) {
    auto polling = core::chat_authorized_call<core::Attachment>(client.session(), "GET", path);
    auto record = co_await std::move(polling);
    if (!record) co_return core::fail(std::move(record).error());
    switch (record->status) {
      case core::AttachmentStatus::ready:
        co_return core::CoreResult<void>{};
      case core::AttachmentStatus::infected:
        co_return core::fail(core::CoreError::api_local(core::codes::file_infected));
      case core::AttachmentStatus::rejected:
        co_return core::fail(core::CoreError::api_local(core::codes::photo_type_invalid));
      case core::AttachmentStatus::deleted:
        co_return core::fail(core::CoreError::api_local(core::codes::file_not_found));
      case core::AttachmentStatus::uploading:
      case core::AttachmentStatus::scanning:
        // Leaves the switch, not the loop: both unfinished statuses go on to the time check and
        // the pause.
        break;
    }
    // Exactly the limit still polls once more; the wait never sleeps past it.
    if (clock.steady_now() - start > scan_limit) {
      co_return core::fail(core::CoreError::api_local(core::codes::file_not_ready));
    }
    co_await clock.sleep_for(pause);
    // The pause doubles up to the cap, so with instant answers the polls fall at 0, 250, 750, 1750
    // and 3750 ms, then 2 s apart.
    pause = std::min(pause * 2, longest_pause);
  }
}

}  // namespace zelto::chat
