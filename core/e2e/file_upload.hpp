#pragma once
// The bytes of one encrypted file onto its resumable upload: the file is sent in chunks of at
// most 8 MiB, each PATCH at the offset the server holds, until the server holds the whole file.
// A chunk that fails is retried after the server is asked for its offset, at most three times in
// a row; an answer that does not move the offset on counts as a failure too, so a server that
// never advances cannot keep the loop going. Also: the deletion of uploads no message will use.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/e2e/encrypted_file_written.hpp"
#include "core/net/url.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/watch.hpp"
#include "core/session/account_session.hpp"
#include "core/transfer/transfer_error.hpp"

namespace zelto::e2e {

inline constexpr std::uint64_t e2e_chunk_bytes = 8'388'608;
inline constexpr int e2e_chunk_tries = 4;

// Sends `encrypted` (its `encrypted_size` bytes) to the upload from offset 0. The failure that
// ends the loop comes back as the transfer error it was; an offset beyond the file's size is
// "client.protocol", and a file that cannot be read "e2e.file". Reads run on the session's
// blocking pool; a rate limit's wait runs on `clock`. With `written`, the file is still being
// written: each chunk is read once the file holds all of it, and a file whose writing ended
// before it does is "e2e.file".
boost::asio::awaitable<core::TransferResult<void>> e2e_upload_chunks(
    const core::AccountSession& session, core::Clock& clock, std::string_view token,
    const core::Url& upload_url, const std::filesystem::path& encrypted,
    std::uint64_t encrypted_size, const core::Watch<EncryptedFileWritten>* written = nullptr);

// Deletes each upload in order; a failure is logged ("an unused encrypted upload was not
// cancelled") and the next one is tried.
boost::asio::awaitable<void> e2e_cancel_unused_uploads(const core::TransferClient& transfer,
                                                       std::string_view token,
                                                       std::vector<core::Url> uploads);

}  // namespace zelto::e2e
