#pragma once
// The addresses the openers hand to the desktop: the server's legal pages, web links, and
// e-mail addresses or phone numbers. None when the input is refused.

#include <optional>
#include <string>
#include <string_view>

#include "core/net/url.hpp"

namespace zelto::desktop {

// "terms" or "privacy" (exactly) joined to the server address, with the query "lang=ar" when
// `lang` is exactly "ar" and "lang=en" otherwise.
std::optional<std::string> legal_page_address(const core::Url& server, std::string_view page,
                                              std::string_view lang);

// The normalised text of an http or https URL with a host, after trimming white space.
std::optional<std::string> web_link_address(std::string_view url);

// "mailto:" + an e-mail address (`kind` "email") or "tel:" + a phone number ("phone"); the
// value is taken as it stands, untrimmed.
std::optional<std::string> contact_address(std::string_view kind, std::string_view value);

}  // namespace zelto::desktop
