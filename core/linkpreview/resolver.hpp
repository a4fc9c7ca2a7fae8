#pragma once
// Name resolution of the link-preview client: the addresses of a host that the address rules
// allow, in the order the lookup gave them.

#include <functional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/address.hpp>

#include "core/base/error.hpp"
#include "core/linkpreview/link_preview_error.hpp"

namespace zelto::linkpreview {

using ResolvedAddresses = std::vector<boost::asio::ip::address>;

// A host lookup: the addresses of a name, or the lookup's own error text. The program passes the
// system's lookup (system_lookup.hpp); tests pass a table of test names.
using HostLookup =
    std::function<boost::asio::awaitable<core::Result<ResolvedAddresses, std::string>>(
        std::string name)>;

// The name lower-cased; an address literal stands for itself without a lookup. A failed lookup
// gives Http with its text; no allowed address left gives Blocked.
boost::asio::awaitable<core::Result<ResolvedAddresses, LinkPreviewError>> linkpreview_resolver(
    const HostLookup& lookup, std::string name);

}  // namespace zelto::linkpreview
