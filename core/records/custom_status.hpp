#pragma once
// A person's custom status. The record keeps what it read; whether it is shown (it has an emoji
// or a text and has not expired) is the page's decision.

#include <optional>
#include <string>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

struct CustomStatus {
  std::optional<std::string> emoji;
  std::optional<std::string> text;
  std::optional<std::string> expires_at;  // RFC 3339 text, kept as received; none: no end

  friend bool operator==(const CustomStatus&, const CustomStatus&) = default;
};

json::Status read_json(json::Reader& reader, CustomStatus& status);
// Only the present members, in declaration order; a status with none of them is {}.
void write_json(json::Writer& writer, const CustomStatus& status);

}  // namespace zelto::core
