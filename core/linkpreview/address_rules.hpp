#pragma once
// Where a link preview may connect: public internet addresses on the web's default ports only,
// so that a link somebody else chose never reaches this machine or its local network.

#include <boost/asio/ip/address.hpp>

#include "core/net/url.hpp"

namespace zelto::linkpreview {

// False inside 0/8, 10/8, 100.64/10, 127/8, 169.254/16, 172.16/12, 192.0.0/24, 192.0.2/24,
// 192.168/16, 198.18/15, 198.51.100/24, 203.0.113/24, 224/4 and 240/4.
bool linkpreview_ipv4_allowed(const boost::asio::ip::address_v4& address);
// An IPv4-mapped address as its IPv4 address; any other only inside 2000::/3, and not in
// 2001::/23, 2001:db8::/32, 2002::/16 or 3fff::/20.
bool linkpreview_ipv6_allowed(const boost::asio::ip::address_v6& address);
bool linkpreview_address_allowed(const boost::asio::ip::address& address);

// http or https, no explicit port other than 80 and 443, and a host that is an allowed address
// or a domain other than localhost and the names under it.
bool linkpreview_url_allowed(const core::Url& url);

}  // namespace zelto::linkpreview
