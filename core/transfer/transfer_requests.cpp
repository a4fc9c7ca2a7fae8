/*
 * Builds, sends and reads the requests that create, query, extend and delete an upload, and those
 * that fetch file bytes. They share one path: tus_request sets the common headers, exchange sends
 * the request and turns a failing answer into a TransferError, and the calling coroutine reads
 * what it needs from a good one. transfer_create_upload comes first, as its result holds the
 * address the HEAD, PATCH and DELETE calls work on. The offset from a HEAD or PATCH answer says
 * where the next chunk has to start.
 */
#include "core/transfer/transfer_requests.hpp"

#include <utility>

#include "core/net/config.hpp"
#include "core/transfer/upload_answer.hpp"

namespace zelto::core {
namespace {

boost::asio::awaitable<TransferResult<HttpResponse>> exchange(HttpRequest request,
                                                              HttpClient& client) {
  // A failed send has no status to judge, so its error is wrapped as it is; only a real answer
  // reaches transfer_check_response.
  auto answer = co_await client.send(std::move(request));
  if (!answer) co_return fail(TransferError{std::move(answer).error()});
  co_return transfer_check_response(std::move(answer).value());
}

}  // namespace

ApiRequest tus_request(const TransferClient& transfer, std::string_view method, const Url& url,
                       std::string_view token) {
  ApiRequest request(transfer.client, std::string(method), url);
  request.bearer(token);
  request.header("tus-resumable", "1.0.0");
  return request;
}

// The coroutine starts when it is awaited and holds references and a string view, not copies. The
// client, the token's characters and, in the functions below, the upload address must stay alive
// until it finishes.
boost::asio::awaitable<TransferResult<CreatedUpload>> transfer_create_upload(
    const TransferClient& transfer, std::string_view token, NewUpload upload) {
  // Used twice: as the address of the request and as the base against which the Location in the
  // answer is resolved and checked.
  const Url endpoint = upload_endpoint(transfer.base_url);
  auto request = tus_request(transfer, "POST", endpoint, token);
  request.header("upload-length", std::to_string(upload.size));
  request.header("upload-metadata", upload_metadata_header(upload));
  auto answer = co_await exchange(std::move(request).to_http(), *transfer.client);
  if (!answer) co_return fail(std::move(answer).error());
  // A success status is not enough. A missing or unacceptable Location fails the call, although
  // the server may have created the upload by then.
  auto created = upload_created_read(*answer, endpoint);
  if (!created) co_return fail(TransferError{std::move(created).error()});
  co_return std::move(created).value();
}

boost::asio::awaitable<TransferResult<std::uint64_t>> transfer_head_offset(
    const TransferClient& transfer, const Url& upload_url, std::string_view token) {
  auto request = tus_request(transfer, "HEAD", upload_url, token);
  auto answer = co_await exchange(std::move(request).to_http(), *transfer.client);
  if (!answer) co_return fail(std::move(answer).error());
  // This is the position to resume from after an interrupted PATCH, when the sender cannot know
  // how much arrived.
  auto offset = transfer_read_offset_header(*answer);
  if (!offset) co_return fail(TransferError{std::move(offset).error()});
  co_return *offset;
}

boost::asio::awaitable<TransferResult<std::uint64_t>> transfer_patch_chunk(
    const TransferClient& transfer, const Url& upload_url, std::string_view token,
    std::uint64_t offset, std::string chunk, PieceObserver observer) {
  auto request = tus_request(transfer, "PATCH", upload_url, token);
  request.header("content-type", "application/offset+octet-stream");
  // Names the position of the chunk's first byte in the whole file. A server that holds a
  // different amount refuses it, which can come back as TransferError::Conflict.
  request.header("upload-offset", std::to_string(offset));
  HttpRequest http = std::move(request).to_http();
  // The HTTP client states the body's length itself (Content-Length) from the chunk.
  http.body = std::move(chunk);
  // Affects how the body is handed over, not what is sent: a chunk of 600,000 bytes has pieces
  // ending at 262,144, 524,288 and 600,000, the last one flagged.
  http.body_pieces = HttpBodyPieces{patch_piece_size, std::move(observer)};
  auto answer = co_await exchange(std::move(http), *transfer.client);
  if (!answer) co_return fail(std::move(answer).error());
  auto new_offset = transfer_read_offset_header(*answer);
  if (!new_offset) co_return fail(TransferError{std::move(new_offset).error()});
  co_return *new_offset;
}

boost::asio::awaitable<TransferResult<void>> transfer_delete(const TransferClient& transfer,
                                                             const Url& upload_url,
                                                             std::string_view token) {
  auto request = tus_request(transfer, "DELETE", upload_url, token);
  auto answer = co_await exchange(std::move(request).to_http(), *transfer.client);
  // An upload that is already absent can arrive here as Gone; it is left to the caller whether
  // that counts as deleted.
  if (!answer) co_return fail(std::move(answer).error());
  co_return TransferResult<void>{};
}

boost::asio::awaitable<CoreResult<HttpResponse>> transfer_fetch(
    const TransferClient& transfer, std::string_view token, std::string_view path,
    std::optional<HttpAnswerSink> sink) {
  auto request = tus_request(transfer, "GET", config_api_url(transfer.base_url, path), token);
  HttpRequest http = std::move(request).to_http();
  http.answer_sink = std::move(sink);
  auto answer = co_await exchange(std::move(http), *transfer.client);
  // Flattening drops the wait of a rate-limited answer; callers of a fetch see the 429 but not the
  // seconds.
  if (!answer) co_return fail(transfer_error_to_core(std::move(answer).error()));
  co_return std::move(answer).value();
}

boost::asio::awaitable<CoreResult<HttpResponse>> transfer_download(
    const TransferClient& transfer, std::string_view token, Uuid attachment_id,
    std::optional<HttpAnswerSink> sink) {
  // The joined path is a temporary that transfer_fetch sees through a string view. Awaiting in the
  // same expression keeps it alive until the fetch is over.
  co_return co_await transfer_fetch(transfer, token, "v1/files/" + attachment_id.to_string(),
                                    std::move(sink));
}

}  // namespace zelto::core
