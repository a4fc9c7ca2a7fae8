#pragma once
// The host parser of the URL rules, used by the URL parser (url.hpp).

#include <optional>
#include <string>
#include <string_view>

namespace zelto::core {

// Parses the host text of a URL (still percent-encoded, brackets of an IPv6 address included)
// and returns its serialised form, or none when the host is not valid. Hosts of special schemes
// are domains (mapped by IDNA to lower-case ASCII), IPv4 or IPv6 addresses; hosts of other
// schemes are opaque and only percent-encoded.
std::optional<std::string> url_parse_host(std::string_view input, bool special);

}  // namespace zelto::core
