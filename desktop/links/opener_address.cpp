/*
 * Builds the address text for a legal page, a web link or a contact, or refuses the input. The
 * first two return the text of a URL object, whereas contacts are checked byte by byte and then
 * simply prefixed.
 */
#include "desktop/links/opener_address.hpp"

#include "core/base/text_trim.hpp"
#include "core/net/config.hpp"

namespace zelto::desktop {
namespace {

constexpr std::size_t max_local_part_bytes = 64;
constexpr std::size_t max_domain_bytes = 253;
constexpr std::size_t min_phone_digits = 7;
constexpr std::size_t max_phone_digits = 15;

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool valid_email(std::string_view value) {
  // Splits at the first @; a second one lands in the domain, whose byte check refuses it.
  std::size_t at = value.find('@');
  if (at == std::string_view::npos) return false;
  std::string_view local = value.substr(0, at);
  std::string_view domain = value.substr(at + 1);
  if (local.empty() || local.size() > max_local_part_bytes) return false;
  for (char c : local) {
    if (!is_ascii_alnum(c) && std::string_view("._%+-").find(c) == std::string_view::npos) {
      return false;
    }
  }
  // An empty domain fails here for want of a dot. The domain is the tail of the value, so the test
  // on the value's last byte is one on the domain's.
  if (domain.size() > max_domain_bytes || domain.find('.') == std::string_view::npos ||
      domain.starts_with('.') || value.ends_with('.')) {
    return false;
  }
  for (char c : domain) {
    if (!is_ascii_alnum(c) && c != '-' && c != '.') return false;
  }
  return true;
}

bool valid_phone(std::string_view value) {
  // One leading plus is not counted: +1234567 has 7 digits and passes, while ++1234567 fails on
  // the second plus.
  if (value.starts_with('+')) value.remove_prefix(1);
  if (value.size() < min_phone_digits || value.size() > max_phone_digits) return false;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> legal_page_address(const core::Url& server, std::string_view page,
                                              std::string_view lang) {
  if (page != "terms" && page != "privacy") return std::nullopt;
  core::Url address = core::config_api_url(server, page);
  // The language picks one of two fixed queries, so the caller's text never enters the address.
  address.set_query(lang == "ar" ? "lang=ar" : "lang=en");
  return address.href();
}

std::optional<std::string> web_link_address(std::string_view url) {
  auto parsed = core::Url::parse(core::trim_white_space(url));
  if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https") ||
      parsed->host().empty()) {
    return std::nullopt;
  }
  return parsed->href();
}

std::optional<std::string> contact_address(std::string_view kind, std::string_view value) {
  if (kind == "email" && valid_email(value)) return "mailto:" + std::string(value);
  if (kind == "phone" && valid_phone(value)) return "tel:" + std::string(value);
  return std::nullopt;
}

}  // namespace zelto::desktop
