#pragma once
// The small reply records of the API: the key service's acceptance and the recovery blob.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::core {

// The key service accepted the start of a chat's encryption or a commit to its group.
struct Accepted {
  std::optional<std::uint64_t> epoch;

  friend bool operator==(const Accepted&, const Accepted&) = default;
};

// The account's recovery blob as the server keeps it.
struct Recovery {
  std::vector<std::uint8_t> blob;
  std::uint64_t version = 0;

  friend bool operator==(const Recovery&, const Recovery&) = default;
};

json::Status read_json(json::Reader& reader, Accepted& accepted);
json::Status read_json(json::Reader& reader, Recovery& recovery);

}  // namespace zelto::core
