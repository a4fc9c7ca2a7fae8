#pragma once
// The requests of the resumable upload protocol (tus 1.0.0: creation with metadata, offset
// query, chunked append, termination) and the fetch of file bytes. Stateless: the caller brings
// the client, the token and decides about retries and progress. No request carries a Range.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/api/api_client.hpp"
#include "core/base/uuid.hpp"
#include "core/transfer/transfer_error.hpp"
#include "core/transfer/upload_metadata.hpp"

namespace zelto::core {

// The pieces a PATCH body is handed over in, for progress while it is sent.
inline constexpr std::size_t patch_piece_size = 262'144;

// Told the end of each piece within the chunk (before it goes out) and whether it is the last.
using PieceObserver = std::function<void(std::size_t piece_end, bool last)>;

// A request on the transfer client with the bearer token and "tus-resumable: 1.0.0".
ApiRequest tus_request(const TransferClient& transfer, std::string_view method, const Url& url,
                       std::string_view token);

boost::asio::awaitable<TransferResult<CreatedUpload>> transfer_create_upload(
    const TransferClient& transfer, std::string_view token, NewUpload upload);

boost::asio::awaitable<TransferResult<std::uint64_t>> transfer_head_offset(
    const TransferClient& transfer, const Url& upload_url, std::string_view token);

// The server's new offset, as it answered it.
boost::asio::awaitable<TransferResult<std::uint64_t>> transfer_patch_chunk(
    const TransferClient& transfer, const Url& upload_url, std::string_view token,
    std::uint64_t offset, std::string chunk, PieceObserver observer = {});

boost::asio::awaitable<TransferResult<void>> transfer_delete(const TransferClient& transfer,
                                                             const Url& upload_url,
                                                             std::string_view token);

// GET of `path` from the first byte. With a sink the body streams into it (HttpAnswerSink);
// without one it is read whole into the answer.
boost::asio::awaitable<CoreResult<HttpResponse>> transfer_fetch(
    const TransferClient& transfer, std::string_view token, std::string_view path,
    std::optional<HttpAnswerSink> sink = std::nullopt);

// transfer_fetch of "v1/files/{id}".
boost::asio::awaitable<CoreResult<HttpResponse>> transfer_download(
    const TransferClient& transfer, std::string_view token, Uuid attachment_id,
    std::optional<HttpAnswerSink> sink = std::nullopt);

}  // namespace zelto::core
