/*
 * Decides whether a link preview may connect to a URL or an address. The URL check settles scheme,
 * host and port, then tries to read the host as an address literal. Literals pass through the same
 * range checks that callers can apply to an address directly, and other hosts are judged by name
 * alone. A name that passes says nothing about the addresses it resolves to, so those need
 * linkpreview_address_allowed as well.
 */
#include "core/linkpreview/address_rules.hpp"

#include <array>
#include <cstdint>
#include <string_view>

#include "base/ascii_case.hpp"

namespace zelto::linkpreview {

using core::Url;
namespace {

struct Block4 {
  std::uint32_t base;
  int prefix;
};

constexpr std::uint32_t v4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return (a << 24) | (b << 16) | (c << 8) | d;
}

// Each base must have zeros below its prefix, because it is compared with an already masked
// address.
constexpr auto refused_v4 = std::to_array<Block4>({
    {v4(0, 0, 0, 0), 8},
    {v4(10, 0, 0, 0), 8},
    {v4(100, 64, 0, 0), 10},
    {v4(127, 0, 0, 0), 8},
    {v4(169, 254, 0, 0), 16},
    {v4(172, 16, 0, 0), 12},
    {v4(192, 0, 0, 0), 24},
    {v4(192, 0, 2, 0), 24},
    {v4(192, 168, 0, 0), 16},
    {v4(198, 18, 0, 0), 15},
    {v4(198, 51, 100, 0), 24},
    {v4(203, 0, 113, 0), 24},
    {v4(224, 0, 0, 0), 4},
    {v4(240, 0, 0, 0), 4},
});

bool domain_allowed(std::string_view name) {
  constexpr std::string_view localhost = "localhost";
  constexpr std::string_view under_localhost = ".localhost";
  if (name.empty() || base::ascii_iequals(name, localhost)) return false;
  // The dot is part of the suffix, so "a.localhost" is refused while "mylocalhost" is not.
  return !(name.size() > under_localhost.size() &&
           base::ascii_iequals(name.substr(name.size() - under_localhost.size()), under_localhost));
}

}  // namespace

bool linkpreview_ipv4_allowed(const boost::asio::ip::address_v4& address) {
  const std::uint32_t value = address.to_uint();
  for (const auto& block : refused_v4) {
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - block.prefix);
    if ((value & mask) == block.base) return false;
  }
  return true;
}

bool linkpreview_ipv6_allowed(const boost::asio::ip::address_v6& address) {
  // Must come before the 2000::/3 test, which would refuse every mapped address.
  if (address.is_v4_mapped()) {
    return linkpreview_ipv4_allowed(
        boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address));
  }
  const auto bytes = address.to_bytes();
  if ((bytes[0] & 0xE0) != 0x20) return false;  // outside 2000::/3
  const unsigned first = (unsigned{bytes[0]} << 8) | bytes[1];
  const unsigned second = (unsigned{bytes[2]} << 8) | bytes[3];
  if (first == 0x2001 && second < 0x0200) return false;
  if (first == 0x2001 && second == 0x0db8) return false;
  if (first == 0x2002) return false;
  if (first == 0x3fff && second <= 0x0fff) return false;
  return true;
}

bool linkpreview_address_allowed(const boost::asio::ip::address& address) {
  return address.is_v4() ? linkpreview_ipv4_allowed(address.to_v4())
                         : linkpreview_ipv6_allowed(address.to_v6());
}

bool linkpreview_url_allowed(const Url& url) {
  if (url.scheme() != "http" && url.scheme() != "https") return false;
  if (!url.has_host() || url.host().empty()) return false;
  if (url.port() && *url.port() != 80 && *url.port() != 443) return false;

  std::string_view host = url.host();
  const bool bracketed = host.front() == '[' && host.back() == ']';
  if (bracketed) host = host.substr(1, host.size() - 2);
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(std::string(host), ec);
  if (!ec) return linkpreview_address_allowed(address);
  // Brackets can only hold an address, so a failed parse is not retried as a name.
  if (bracketed) return false;
  return domain_allowed(host);
}

}  // namespace zelto::linkpreview
