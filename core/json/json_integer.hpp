#pragma once
// The C++ types that JSON integers are read into and written from.

#include <concepts>

namespace zelto::core::json {

// Every integer type except bool and the character types, which hold text, not numbers.
template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                  !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                  !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

}  // namespace zelto::core::json
