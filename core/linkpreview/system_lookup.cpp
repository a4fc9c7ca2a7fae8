/*
 * Supplies the client with a host lookup and a connect step. The lookup moves `getaddrinfo`, which
 * blocks its thread, to the runtime's pool; the connect step returns the endpoint unchanged.
 */
#include "core/linkpreview/system_lookup.hpp"

#include <netdb.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <utility>

namespace zelto::linkpreview {

using core::fail;
using core::Result;
using core::Runtime;
namespace {

// One `freeaddrinfo` call on the head frees the whole list, also when filling `addresses` throws.
struct AddrinfoDeleter {
  void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

Result<ResolvedAddresses, std::string> lookup_now(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, `getaddrinfo` may list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* raw = nullptr;
  if (const int code = getaddrinfo(name.c_str(), nullptr, &hints, &raw); code != 0) {
    return fail(std::string(gai_strerror(code)));
  }
  std::unique_ptr<addrinfo, AddrinfoDeleter> list(raw);
  ResolvedAddresses addresses;
  for (const addrinfo* info = list.get(); info != nullptr; info = info->ai_next) {
    boost::asio::ip::tcp::endpoint endpoint;
    // Guards the copy below: an entry larger than the endpoint's storage is skipped.
    if (info->ai_addrlen > endpoint.capacity()) continue;
    std::memcpy(endpoint.data(), info->ai_addr, info->ai_addrlen);
    if (info->ai_family == AF_INET || info->ai_family == AF_INET6) {
      addresses.push_back(endpoint.address());
    }
  }
  return addresses;
}

}  // namespace

HostLookup linkpreview_system_lookup(Runtime& runtime) {
  // Holds `runtime` by reference, so the runtime must outlive the returned function, which must
  // itself stay alive while a lookup is awaited.
  return [&runtime](
             std::string name) -> boost::asio::awaitable<Result<ResolvedAddresses, std::string>> {
    auto job = [name = std::move(name)] { return lookup_now(name); };
    co_return co_await runtime.run_blocking(std::move(job));
  };
}

ConnectStep linkpreview_plain_connect() {
  return [](const boost::asio::ip::tcp::endpoint& endpoint) {
    return std::optional<boost::asio::ip::tcp::endpoint>(endpoint);
  };
}

}  // namespace zelto::linkpreview
