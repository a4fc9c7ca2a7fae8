#pragma once
// A file of a decrypted message, opened on this device: its stored record in the local history
// names the upload, its key, size and digest; the upload is downloaded into a ".down" file beside
// the decrypted copies, checked against the length its size gives, decrypted into its copy in
// the account's "e2e-files" folder while it downloads (a damaged segment ends the download) and
// the download removed. A copy already there is answered at
// once, since a copy gets its name only once it is complete and checked.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/records/upload_limits.hpp"

namespace zelto::e2e {

// The path of the decrypted copy. "client.wrong_state" (no account's history open), "e2e.local"
// (the history cannot be read, or the record's key or digest is not 32 bytes), "e2e.not_found"
// (no such message, body or file), "file.type_blocked", "client.storage" (no folder),
// "file.not_ready" once the server said so six times (waiting 250 ms, doubling, on the engine's
// clock), "e2e.file_damaged" (a length other than the expected one, or a file that does not
// open), "e2e.file" (a disk failure), or the download's own failure.
boost::asio::awaitable<core::CoreResult<std::filesystem::path>> e2e_file_receive(
    std::shared_ptr<E2eEngine> engine, std::string_view token, core::UploadLimits limits,
    core::Uuid message_id, std::size_t file_index);

}  // namespace zelto::e2e
