#pragma once
// The value sets of the chat records. A value is a JSON string, or an object with exactly one key
// whose value is null, the key standing for the string ({"voice":null} reads as "voice"). The
// string must equal one text of the table byte for byte; any other fails naming it and the
// accepted texts, unless a catch-all is given, which it then reads as. Writers write the plain
// string (json_enum_text.hpp).

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/json/json_reader.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core::json {

namespace variant_detail {

// The string of either form; a view into the document.
Status read_text(Reader& r, std::string_view& text);
ReadError unknown(const Reader& r, std::string_view text,
                  std::span<const std::string_view> accepted);

}  // namespace variant_detail

template <class E, std::size_t N>
Status read_variant(Reader& r, E& out, const std::array<EnumText<E>, N>& table,
                    std::optional<std::type_identity_t<E>> catch_all = std::nullopt) {
  std::string_view text;
  if (Status status = variant_detail::read_text(r, text); !status) return status;
  for (const auto& entry : table) {
    if (entry.text == text) {
      out = entry.value;
      return {};
    }
  }
  if (catch_all) {
    out = *catch_all;
    return {};
  }
  std::array<std::string_view, N> accepted{};
  for (std::size_t i = 0; i < N; ++i) accepted[i] = table[i].text;
  return fail(variant_detail::unknown(r, text, accepted));
}

}  // namespace zelto::core::json
