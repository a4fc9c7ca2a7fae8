#pragma once
// A saved, not yet sent text of a chat, or of one thread when thread_root_id is set.

#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

struct Draft {
  std::optional<Uuid> thread_root_id;
  std::string text;
  std::optional<Uuid> reply_to_id;
  std::optional<std::string> reply_quote;
  std::string updated_at;  // RFC 3339 text, kept as received

  friend bool operator==(const Draft&, const Draft&) = default;
};

// Where a draft may be missing the field is a std::optional<Draft>, null reading as none.
json::Status read_json(json::Reader& reader, Draft& draft);
// The five keys in declaration order, absent values as null.
void write_json(json::Writer& writer, const Draft& draft);

}  // namespace zelto::core
