/*
 * Plays the network for the tests through two hooks that a client calls: one turns a name into
 * addresses, the other turns an asked endpoint into a loopback one. Both hooks note what they were
 * asked under one mutex before they decide, so failed lookups and refused connects are listed too.
 * The server is started in the constructor, because the connect hook reads its ports.
 */
#include "linkpreview/fake_page_network.hpp"

#include <map>
#include <utility>

namespace zelto::linkpreview_testing {
namespace {

namespace ip = boost::asio::ip;

// Keys match exactly and by case, so a caller has to pass names in lower case; the entry with a
// final dot is distinct from a plain "localhost".
const std::map<std::string, std::vector<std::string>, std::less<>> names = {
    {"a.example", {"198.51.101.7"}},
    {"www.a.example", {"198.51.101.7"}},
    {"v6.example", {"2001:200::7"}},
    {"mixed.example", {"10.0.0.8", "198.51.101.8"}},
    {"private.example", {"192.168.1.9", "fd00::9"}},
    {"localhost.", {"127.0.0.1"}},
};

const std::vector<ip::address> served = {
    ip::make_address("198.51.101.7"),
    ip::make_address("198.51.101.8"),
    ip::make_address("2001:200::7"),
};

fake::FakeServerOptions server_options(std::shared_ptr<const fake::TestCa> ca) {
  fake::FakeServerOptions options;
  options.ca = std::move(ca);
  options.plain_http = true;
  options.certificate_names = {"a.example", "www.a.example", "v6.example", "mixed.example"};
  return options;
}

}  // namespace

// The server's options copy ca_, so ca_ has to stay declared before server_ in the class.
FakePageNetwork::FakePageNetwork()
    : ca_(std::make_shared<const fake::TestCa>(fake::TestCa::create())),
      server_(server_options(ca_)) {
  server_.start();
}

// Both hooks capture this, so the network must outlive every client that holds the seam.
linkpreview::LinkPreviewSeam FakePageNetwork::seam() {
  linkpreview::LinkPreviewSeam seam;
  seam.lookup = [this](std::string name)
      -> boost::asio::awaitable<core::Result<linkpreview::ResolvedAddresses, std::string>> {
    {
      std::lock_guard lock(mutex_);
      lookups_.push_back(name);
    }
    const auto it = names.find(name);
    if (it == names.end()) co_return core::fail(std::string("Name or service not known"));
    linkpreview::ResolvedAddresses addresses;
    for (const auto& text : it->second) addresses.push_back(ip::make_address(text));
    co_return addresses;
  };
  seam.connect = [this](const ip::tcp::endpoint& asked) -> std::optional<ip::tcp::endpoint> {
    {
      std::lock_guard lock(mutex_);
      connects_.push_back(asked);
    }
    auto address = asked.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
      address = ip::make_address_v4(ip::v4_mapped, address.to_v6());
    }
    if (std::find(served.begin(), served.end(), address) == served.end()) return std::nullopt;
    // Ports are not filtered here: a served address asked on 8080 would reach the plain listener,
    // so refusing odd ports is up to the client.
    const auto port = asked.port() == 443 ? server_.port() : server_.plain_port();
    return ip::tcp::endpoint(ip::make_address("127.0.0.1"), port);
  };
  return seam;
}

std::vector<boost::asio::ip::tcp::endpoint> FakePageNetwork::connects() const {
  std::lock_guard lock(mutex_);
  return connects_;
}

std::vector<std::string> FakePageNetwork::lookups() const {
  std::lock_guard lock(mutex_);
  return lookups_;
}

}  // namespace zelto::linkpreview_testing
