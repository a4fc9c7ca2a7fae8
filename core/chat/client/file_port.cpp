/*
 * The do-nothing side of the file calls: each returns at once and leaves the client and its state
 * untouched.
 */
#include "core/chat/client/file_port.hpp"

namespace zelto::chat {

void NoFiles::stop_download(CoreClient&, const Uuid&) {}
void NoFiles::start_upload_task(CoreClient&, ChatState&, const Uuid&) {}
boost::asio::awaitable<void> NoFiles::send_ready(CoreClient&, Uuid) { co_return; }
void NoFiles::cancel_uploads(ChatState&, const Uuid&) {}
void NoFiles::drop_file_bytes(const UuidSet&) {}

}  // namespace zelto::chat
