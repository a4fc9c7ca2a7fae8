#pragma once
// An attachment's whole bytes for the page to show inline, with their content type: from memory,
// from the decrypted copy of an encrypted chat's file, or straight from the server into memory.
// Only types the page may show inline, within their size cap. Never reads the file cache.

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/files/file_memory.hpp"

namespace zelto::chat {

boost::asio::awaitable<core::CoreResult<MediaBytes>> files_attachment_bytes(
    CoreClient& client, std::shared_ptr<FileMemory> memory, Uuid attachment_id);

}  // namespace zelto::chat
