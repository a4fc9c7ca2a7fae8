/*
 * Picks a contact's username out of the links the desktop passes on, and unpacks the JSON payload
 * that carries such links. The two differ in strictness: one bad item refuses a whole payload,
 * while a bad link in a list is merely skipped.
 */
#include "desktop/links/contact_link.hpp"

#include <nlohmann/json.hpp>

#include "base/ascii_case.hpp"
#include "core/base/text_trim.hpp"
#include "core/net/url.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view contact_scheme = "zelto";
constexpr std::size_t max_username_bytes = 32;

bool is_username_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

std::optional<std::string> username_of(std::string_view text) {
  auto url = core::Url::parse(core::trim_white_space(text));
  if (!url || url->scheme() != contact_scheme) return std::nullopt;
  std::string_view host = url->host();
  if (host.size() != 1 || (host[0] != 'u' && host[0] != 'U')) return std::nullopt;
  // Refuses extras instead of dropping them, so a link with ?x=1 yields no name at all.
  if (url->port() || !url->username().empty() || !url->password().empty() || url->query() ||
      url->fragment()) {
    return std::nullopt;
  }
  std::string_view path = url->path();
  if (!path.starts_with('/')) return std::nullopt;
  path.remove_prefix(1);
  if (path.ends_with('/')) path.remove_suffix(1);
  const std::string username = base::ascii_lower(path);
  if (username.empty() || username.size() > max_username_bytes) return std::nullopt;
  for (char c : username) {
    if (!is_username_byte(c)) return std::nullopt;
  }
  return username;
}

}  // namespace

std::optional<std::string> contact_link_username(const std::vector<std::string>& urls) {
  std::optional<std::string> candidate;
  for (const auto& url : urls) {
    // Each valid link overwrites the one before, and an invalid one leaves it in place.
    if (auto username = username_of(url)) candidate = std::move(username);
  }
  return candidate;
}

std::optional<std::vector<std::string>> deep_link_payload_urls(std::string_view payload) {
  // The parser would stop at a NUL and take the rest for nothing.
  if (payload.find('\0') != std::string_view::npos) return std::nullopt;
  // With exceptions off, malformed text comes back as a discarded value.
  auto document = nlohmann::json::parse(payload, nullptr, false);
  if (document.is_discarded() || !document.is_array()) return std::nullopt;
  std::vector<std::string> urls;
  for (const auto& item : document) {
    if (!item.is_string()) return std::nullopt;
    auto text = item.get<std::string>();
    if (!core::Url::parse(text)) return std::nullopt;
    urls.push_back(std::move(text));
  }
  return urls;
}

}  // namespace zelto::desktop
