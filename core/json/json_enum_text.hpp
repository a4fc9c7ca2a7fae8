#pragma once
// The text of a value-set member, looked up in the same table its reader uses, so reading and
// writing can never disagree.

#include <array>
#include <cstddef>
#include <string_view>

#include "core/json/json_record.hpp"

namespace zelto::core::json {

template <class E, std::size_t N>
constexpr std::string_view enum_text(const std::array<EnumText<E>, N>& table, E value) {
  for (const auto& entry : table) {
    if (entry.value == value) return entry.text;
  }
  return {};
}

}  // namespace zelto::core::json
