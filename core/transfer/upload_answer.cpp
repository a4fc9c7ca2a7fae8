/*
 * Checks what the server says about an upload before it is used. The Location of a new upload is
 * resolved against the endpoint and accepted only if it names one entry directly beneath it, which
 * matters because later requests to that address carry the bearer token. The attachment id comes
 * from its own header or else from the address, and offsets are parsed strictly. What does not fit
 * ends as a protocol error.
 */
#include "core/transfer/upload_answer.hpp"

#include <algorithm>
#include <limits>

#include "core/net/config.hpp"

namespace zelto::core {
namespace {

bool visible_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x21 && c <= 0x7e; });
}

// The header values may carry spaces or tabs around them; inside they must be visible ASCII.
std::optional<std::string_view> visible_header(const HttpResponse& response,
                                               std::string_view name) {
  auto value = response.header(name);
  if (!value || value->empty() || !visible_ascii(*value)) return std::nullopt;
  return value;
}

// Lets an address that spells out its scheme's default port equal one that omits it, such as https
// with 443 and https with none. Other schemes without a port give 0.
std::uint16_t effective_port(const Url& url) {
  if (url.port()) return *url.port();
  const std::string_view scheme = url.scheme();
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return 0;
}

}  // namespace

Url upload_endpoint(const Url& base_url) { return config_api_url(base_url, "v1/uploads/"); }

bool upload_url_on_server(const Url& url, const Url& endpoint) {
  if (url.scheme() != endpoint.scheme()) return false;
  if (url.has_host() != endpoint.has_host() || url.host() != endpoint.host()) return false;
  if (effective_port(url) != effective_port(endpoint)) return false;
  if (!url.username().empty() || !url.password().empty()) return false;
  if (url.query()) return false;
  const std::string_view path = url.path();
  const std::string_view prefix = endpoint.path();
  // With a prefix of "/v1/uploads/", the path "/v1/uploads/abc" leaves "abc" and passes. The bare
  // prefix leaves nothing and "/v1/uploads/abc/x" leaves a slash, so both are refused.
  if (!path.starts_with(prefix)) return false;
  const std::string_view rest = path.substr(prefix.size());
  return !rest.empty() && rest.find('/') == std::string_view::npos;
}

CoreResult<CreatedUpload> upload_created_read(const HttpResponse& response, const Url& endpoint) {
  auto location = visible_header(response, "location");
  if (!location) return fail(CoreError::protocol("upload created without a Location"));
  // The endpoint serves as the base, so a relative Location is accepted as well as a full address.
  auto url = Url::parse(*location, &endpoint);
  if (!url) return fail(CoreError::protocol("bad upload address"));
  if (!upload_url_on_server(*url, endpoint)) {
    return fail(CoreError::protocol("upload address is not on the server"));
  }

  std::optional<Uuid> id;
  // A header that does not parse as an id is treated like a missing one and the address is tried
  // next.
  if (auto header = visible_header(response, "qz-attachment-id")) id = Uuid::parse(*header);
  if (!id) {
    std::string_view segment = url->path();
    segment = segment.substr(segment.rfind('/') + 1);
    // Only the part before a "+" is the id. Without one, find returns npos and substr takes the
    // whole segment.
    id = Uuid::parse(segment.substr(0, segment.find('+')));
  }
  if (!id) return fail(CoreError::protocol("upload created without an id"));
  return CreatedUpload{std::move(*url), *id};
}

CoreResult<std::uint64_t> transfer_read_offset_header(const HttpResponse& response) {
  const auto refused = [] { return fail(CoreError::protocol("no Upload-Offset")); };
  auto value = response.header("upload-offset");
  if (!value || !visible_ascii(*value)) return refused();
  std::string_view text = *value;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Catches both an empty value, which passes the character test above, and a lone "+".
  if (text.empty()) return refused();
  std::uint64_t offset = 0;
  constexpr auto max = std::numeric_limits<std::uint64_t>::max();
  for (char c : text) {
    if (c < '0' || c > '9') return refused();
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so the sum cannot wrap. At 1844674407370955161 a further 5 is
    // accepted and gives the 64-bit maximum, while a 6 is refused.
    if (offset > (max - digit) / 10) return refused();
    offset = offset * 10 + digit;
  }
  return offset;
}

}  // namespace zelto::core
