#pragma once
// The envelope of every realtime text frame: a type string and a data value, as an object
// {"type": ..., "data": ...} or an array [type, data].

#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::core {

// Arrays and objects of a frame nest at most this deep, the envelope being the first level.
inline constexpr std::size_t max_frame_depth = 127;

struct Frame {
  std::string type;  // unescaped, exactly as sent
  // The data value as compact JSON text, "null" when the key was absent. An object key given
  // more than once is kept once, with its last value, at every depth.
  std::string data;

  friend bool operator==(const Frame&, const Frame&) = default;
};

// One JSON value with optional white space around it. Fails on: text that is not JSON (empty,
// trailing text, a byte order mark), an envelope that is neither an object nor an array, a
// missing or non-string type, "type" or "data" given twice, an array of no or more than two
// elements, nesting deeper than `max_frame_depth`. Other envelope keys are skipped, their values
// at any depth.
Result<Frame, json::ReadError> frame_parse(std::string_view text);

}  // namespace zelto::core
