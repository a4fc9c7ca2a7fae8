/*
 * Turns a host into the addresses that may be connected to. A literal is parsed directly and any
 * other name goes to `lookup`, but both results pass through the same address filter. `lookup` is
 * held by reference across the wait, so it must outlive the awaitable.
 */
#include "core/linkpreview/resolver.hpp"

#include <utility>

#include "base/ascii_case.hpp"
#include "core/linkpreview/address_rules.hpp"

namespace zelto::linkpreview {

using core::fail;
using core::Result;

boost::asio::awaitable<Result<ResolvedAddresses, LinkPreviewError>> linkpreview_resolver(
    const HostLookup& lookup, std::string name) {
  name = base::ascii_lower(name);
  std::string_view literal = name;
  // A URL writes an IPv6 host as "[::1]", while `make_address` expects "::1".
  if (literal.size() >= 2 && literal.front() == '[' && literal.back() == ']') {
    literal = literal.substr(1, literal.size() - 2);
  }
  ResolvedAddresses found;
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(std::string(literal), ec);
  if (!ec) {
    found.push_back(address);
  } else {
    auto looked_up = co_await lookup(std::move(name));
    if (!looked_up) co_return fail(LinkPreviewError::http(std::move(looked_up.error())));
    found = std::move(*looked_up);
  }
  ResolvedAddresses kept;
  for (const auto& candidate : found) {
    if (linkpreview_address_allowed(candidate)) kept.push_back(candidate);
  }
  // A lookup that succeeds with no addresses ends here too.
  if (kept.empty()) co_return fail(LinkPreviewError::blocked());
  co_return kept;
}

}  // namespace zelto::linkpreview
