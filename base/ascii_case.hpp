#pragma once
// The ASCII case rules of protocol text (header and scheme names, hosts, file extensions, hex
// digits): only A-Z and a-z pair up, whatever the locale, and every other byte is itself.

#include <string>
#include <string_view>

namespace zelto::base {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
std::string ascii_lower(std::string_view text);

bool ascii_iequals(std::string_view a, std::string_view b);
bool ascii_istarts_with(std::string_view text, std::string_view prefix);

}  // namespace zelto::base
