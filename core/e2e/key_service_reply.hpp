#pragma once
// How the key service's answers are read, one rule for every record: one JSON value, unknown
// keys skipped, a key given twice, a missing required key or a misplaced null refused, the
// object form or the array form of the record's fields in order; bytes in canonical base64.
// An answer that does not read is "client.protocol" and the debug line "could not decode the
// response", which names where the answer failed but never quotes what it held.

#include <string_view>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/crypto/bytes.hpp"
#include "core/api/api_client.hpp"
#include "core/api/api_send.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_record.hpp"

namespace zelto::e2e {

// "client.protocol" ("could not decode the response").
core::CoreError e2e_decode_failure(const core::json::ReadError& error);

// A JSON string of base64 with the standard alphabet, the padding present and canonical and the
// unused trailing bits zero. As the value reader of a table's field; an optional field over it
// is its nullable form.
core::json::Status b64_field_read(core::json::Reader& r, crypto::Bytes& out);

// The text in ids of paths and bodies: lower-case hyphenated.
inline std::string uuid_text(const core::Uuid& id) { return id.to_string(); }

// A 2xx answer read as one T by its read_json.
template <class T>
boost::asio::awaitable<core::CoreResult<T>> e2e_send_json(core::ApiRequest request) {
  auto response = co_await core::api_send(std::move(request));
  if (!response) co_return core::fail(std::move(response).error());
  auto record = core::json::read_document<T>(response->body);
  if (!record) co_return core::fail(e2e_decode_failure(record.error()));
  co_return std::move(record).value();
}

// The request of `method` and `path` with the bearer token.
core::ApiRequest e2e_request(const core::ApiClient& api, std::string_view method,
                             std::string_view path, std::string_view token);

}  // namespace zelto::e2e
