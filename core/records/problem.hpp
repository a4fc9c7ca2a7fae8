#pragma once
// The server's error body.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_reader.hpp"

namespace zelto::core {

struct Problem {
  std::uint16_t status = 0;
  std::string code;
  std::optional<std::string> request_id;
};

json::Status read_json(json::Reader& reader, Problem& problem);

// Reads one Problem from a whole body; nothing but white space may follow the object.
Result<Problem, json::ReadError> problem_read(std::string_view body);

}  // namespace zelto::core
