#pragma once
// Capabilities (RFC 9420 section 7.2): what a member's client can do. Values are kept as numbers,
// since a list may name versions, suites or types this system does not know.

#include <cstdint>
#include <vector>

#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

struct Capabilities {
  std::vector<std::uint16_t> versions;
  std::vector<std::uint16_t> cipher_suites;
  std::vector<std::uint16_t> extensions;
  std::vector<std::uint16_t> proposals;
  std::vector<std::uint16_t> credentials;

  bool operator==(const Capabilities&) const = default;
};

void write_capabilities(WireWriter& writer, const Capabilities& capabilities);
Capabilities read_capabilities(WireReader& reader);

}  // namespace zelto::mls
