#pragma once
// The bytes of a FakeResponse on the wire; written by hand so faults can cut them anywhere.

#include <string>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

// Status line and headers up to the blank line. `closing` adds "Connection: close".
std::string response_head(const FakeResponse& response, bool closing);

// 1xx, 204 and 304 carry no body and no Content-Length of ours.
bool status_has_body(std::uint16_t status);

}  // namespace zelto::fake
