#pragma once
// Reading the upload server's answers: where a created upload lives, which attachment it is,
// and the offset the server holds.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/base/error.hpp"
#include "core/net/http_client.hpp"
#include "core/net/url.hpp"
#include "core/transfer/upload_metadata.hpp"

namespace zelto::core {

// The uploads endpoint: the base address joined with "v1/uploads/".
Url upload_endpoint(const Url& base_url);

// True when `url` names one upload directly under `endpoint`: same scheme, host and port, the
// endpoint's path and one more non-empty segment, no query, no user name or password.
bool upload_url_on_server(const Url& url, const Url& endpoint);

// The creation answer's Location and attachment id; client.protocol with the plain-words reason
// when the server broke the protocol.
CoreResult<CreatedUpload> upload_created_read(const HttpResponse& response, const Url& endpoint);

// "upload-offset" as an unsigned 64-bit decimal with an optional "+"; client.protocol
// "no Upload-Offset" otherwise.
CoreResult<std::uint64_t> transfer_read_offset_header(const HttpResponse& response);

}  // namespace zelto::core
