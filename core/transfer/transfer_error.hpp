#pragma once
// The failure of a transfer request, and the check every transfer answer goes through.

#include <cstdint>
#include <variant>

#include "core/base/error.hpp"
#include "core/net/http_client.hpp"

namespace zelto::core {

struct TransferError {
  struct RateLimited {
    std::uint32_t wait_seconds = 0;  // 0 to 60
  };
  struct Conflict {};  // the server refused the offset
  struct Gone {};      // the upload or file does not exist
  std::variant<CoreError, RateLimited, Conflict, Gone> kind;
};

template <class T>
using TransferResult = Result<T, TransferError>;

// 2xx answers come back untouched; anything else becomes the failure it stands for.
TransferResult<HttpResponse> transfer_check_response(HttpResponse response);

// The wait of a 429 answer, from its Retry-After value: 5 s when missing or unreadable, at most
// 60 s.
std::uint32_t transfer_retry_after_seconds(const HttpResponse& response);

// For callers outside the upload protocol: rate limited is "rate_limited" (429), conflict is
// client.protocol "unexpected conflict", gone is "file.not_found" (404).
CoreError transfer_error_to_core(TransferError error);

}  // namespace zelto::core
