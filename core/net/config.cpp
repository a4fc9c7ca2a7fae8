/*
 * Checks a server address into a base URL and builds the parts of request URLs.
 * config_check_server_url comes first: it ends the base path in "/", which config_api_url relies
 * on when it joins. The query and segment helpers work on their arguments alone.
 */
#include "core/net/config.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/base/text_trim.hpp"
#include "core/net/percent_encode.hpp"

namespace zelto::core {
namespace {

// Bytes above 0x7F match no range here, so each byte of a non-ASCII UTF-8 character gets encoded.
bool is_unreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

CoreResult<Url> config_check_server_url(std::string_view address) {
  std::optional<Url> url = Url::parse(trim_white_space(address));
  if (!url) return fail(CoreError::bad_config("server address is not a valid URL"));
  if (url->scheme() != "https") return fail(CoreError::bad_config("server address must use https"));
  // The standard keeps no difference between an empty password and none.
  if (!url->username().empty() || !url->password().empty() || url->query() || url->fragment()) {
    return fail(
        CoreError::bad_config("server address must not carry credentials, a query or a fragment"));
  }
  // API paths are joined as relative references, which replace a last segment without "/".
  if (!url->path().ends_with('/')) url->set_path(std::string(url->path()) + "/");
  return std::move(*url);
}

// Leading slashes must go, or the path would replace the base's prefix: on base path "/app/",
// "/v1/me" would resolve to "/v1/me", not "/app/v1/me".
Url config_api_url(const Url& base_url, std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (std::optional<Url> joined = Url::join_plain_path(base_url, path)) return std::move(*joined);
  std::optional<Url> url = Url::parse(path, &base_url);
  if (!url) {
    std::fputs("fatal: static API paths always join\n", stderr);
    std::abort();
  }
  return std::move(*url);
}

QueryPairs api_page_query(std::string_view search, const std::optional<std::string>& cursor) {
  QueryPairs pairs;
  if (!trim_white_space(search).empty()) pairs.emplace_back("q", std::string(search));
  // Presence decides, not content: an empty cursor string is still sent, as "cursor=".
  if (cursor) pairs.emplace_back("cursor", *cursor);
  return pairs;
}

std::optional<std::string> api_path_segment(std::string_view text) {
  if (text.empty() || text == "." || text == "..") return std::nullopt;
  std::string segment;
  // The predicate picks the bytes to encode, hence the negation: "a/b c" becomes "a%2Fb%20c".
  append_percent_encoded(segment, text, [](unsigned char byte) { return !is_unreserved(byte); });
  return segment;
}

}  // namespace zelto::core
