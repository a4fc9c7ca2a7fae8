#pragma once
// The JSON type of a value in the words of read errors ("found an array").

#include <string_view>

#include "core/json/json_reader.hpp"

namespace zelto::core::json {

constexpr std::string_view kind_name(Kind kind) {
  switch (kind) {
    case Kind::null:
      return "null";
    case Kind::boolean:
      return "a boolean";
    case Kind::integer:
      return "an integer";
    case Kind::number:
      return "a number with a fraction or exponent";
    case Kind::string:
      return "a string";
    case Kind::array:
      return "an array";
    case Kind::object:
      return "an object";
    case Kind::none:
      break;
  }
  return "no value";
}

}  // namespace zelto::core::json
