#pragma once
// After a message's files are on the server, copies of them are kept in the account's file
// cache, so that the sender opens them without a download.

#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"
#include "core/transfer/staged_source.hpp"

namespace zelto::chat {

// One uploaded file: where its bytes are and the attachment it became.
struct SentSource {
  core::StagedSource source;
  Uuid attachment_id;
};

// Copies each file onto its attachment's cache file, tagged with the chat, and emits `cached`
// for the kept ones; then trims the cache, emitting `cached` false for what it deleted. Tidy
// work: a copy that fails is logged and the next one follows; without a cache folder or a
// signed-in account nothing is kept.
boost::asio::awaitable<void> files_keep_sent(CoreClient& client, Uuid conversation_id,
                                             std::vector<SentSource> sent);

}  // namespace zelto::chat
