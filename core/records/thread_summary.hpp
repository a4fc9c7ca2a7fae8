#pragma once
// The summary of a thread, carried by the message that starts it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

struct ThreadSummary {
  std::uint32_t reply_count = 0;
  std::optional<std::string> last_reply_at;  // RFC 3339 text, kept as received
  std::optional<std::int64_t> last_reply_seq;
  std::vector<Uuid> repliers;
  std::optional<bool> following;
  std::optional<std::int64_t> last_read_seq;

  friend bool operator==(const ThreadSummary&, const ThreadSummary&) = default;
};

json::Status read_json(json::Reader& reader, ThreadSummary& thread);
// The six keys in declaration order, absent values as null.
void write_json(json::Writer& writer, const ThreadSummary& thread);

}  // namespace zelto::core
