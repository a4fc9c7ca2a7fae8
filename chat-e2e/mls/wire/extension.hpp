#pragma once
// Extensions (RFC 9420 section 13): a type and opaque data, in lists where no type appears twice.

#include <cstdint>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

struct Extension {
  std::uint16_t type = 0;
  crypto::Bytes data;

  bool operator==(const Extension&) const = default;
};

void write_extensions(WireWriter& writer, const std::vector<Extension>& extensions);
// A repeated type is an error of the reader.
std::vector<Extension> read_extensions(WireReader& reader);

}  // namespace zelto::mls
