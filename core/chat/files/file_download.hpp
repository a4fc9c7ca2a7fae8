#pragma once
// Bringing a received attachment's complete file into the account's file cache: the one download
// task of an attachment (body streamed into a fresh partial file, length and digest checked,
// renamed into place), joined by every caller asking while it runs, and its cancel.

#include <filesystem>
#include <memory>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/files/file_memory.hpp"

namespace zelto::chat {

// The path of the attachment's complete file: found in the cache, or downloaded first (waiting
// for a download of it that already runs). For an encrypted chat's file, its decrypted copy.
boost::asio::awaitable<core::CoreResult<std::filesystem::path>> files_download(
    CoreClient& client, std::shared_ptr<FileMemory> memory, Uuid attachment_id);

// Stops the running download of the attachment: its waiters fail with "download.cancelled" and
// its partial file stays until the next download replaces it. Nothing when none runs.
void files_cancel_download(FileMemory& memory, const Uuid& attachment_id);

// The account whose cache folder is used: the one the chat state was restored for, else the
// signed-in one; none when signed out.
boost::asio::awaitable<std::optional<Uuid>> files_cache_account(CoreClient& client);

}  // namespace zelto::chat
