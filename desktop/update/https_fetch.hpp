#pragma once
// The updater's HTTPS transfers: one GET through the program's HTTP client (its TLS, redirect and
// body rules), whose body is handed on piece by piece as it arrives, so a package never has to
// fit in memory. HTTPS only, redirects included; peer verification always runs against the
// system's roots and any extra roots given (tests add their own CA).
// Blocking: run it on the runtime's blocking pool.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/base/error.hpp"

namespace zelto::desktop {

struct FetchOptions {
  std::string extra_ca_pem;
  std::uint64_t max_body_bytes = 0;  // a longer body fails the transfer
};

// Takes the next piece of a 2xx body; false stops the transfer as a failure.
using BodySink = std::function<bool(std::span<const unsigned char>)>;

// The answer's status. Only a 2xx body reaches `sink`; others are read and dropped, bounded
// alike. Failures to get an answer, an oversized body and a stop by the sink are texts.
core::Result<long, std::string> https_fetch(const std::string& url, const FetchOptions& options,
                                            const BodySink& sink);

}  // namespace zelto::desktop
