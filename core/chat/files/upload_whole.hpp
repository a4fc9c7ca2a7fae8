#pragma once
// Puts a small file on the server in one piece: the upload is created and all its bytes follow
// in one PATCH from offset 0. No offset query, no resume and no retry; an upload left unfinished
// by a failure is the server's to drop. Photos use it.

#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/transfer/upload_metadata.hpp"

namespace zelto::chat {

// The attachment id the creation answer named. Each request takes its own copy of the access
// token ("client.wrong_state" when nobody is signed in), and a 401 that ends the session ends
// it. The transfer client's failures as `transfer_error_to_core` words them.
boost::asio::awaitable<core::CoreResult<Uuid>> files_upload_whole(CoreClient& client,
                                                                  core::NewUpload upload,
                                                                  std::string bytes);

}  // namespace zelto::chat
