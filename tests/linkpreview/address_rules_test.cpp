/*
 * Checks which addresses a link preview may fetch, at three points: the URL itself, the addresses
 * its host resolves to, and each redirect target. The URL and block tests are tables of boundary
 * cases. The resolver tests replace the system lookup with a table that records the names it was
 * asked for, which shows when no lookup took place. The redirect test grows the list of requested
 * URLs as a fetch would.
 */
#include "core/linkpreview/address_rules.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "core/linkpreview/redirect_policy.hpp"
#include "core/linkpreview/resolver.hpp"
#include "core/runtime/runtime.hpp"
#include "linkpreview/run_awaitable.hpp"

namespace zelto::linkpreview {

using core::Result;
using core::Runtime;
using core::Url;
namespace {

namespace ip = boost::asio::ip;

// Refused URLs must still parse here, so that a false answer in a test comes from the address
// rules and not from the parser.
Url url(std::string_view text) {
  auto parsed = Url::parse(text);
  EXPECT_TRUE(parsed) << text;
  return *parsed;
}

TEST(AddressRules, urls_by_scheme_port_host_and_address) {
  const std::pair<const char*, bool> cases[] = {
      {"https://a.example/", true},
      {"https://a.example:443/", true},
      {"http://a.example:443/", true},
      {"https://a.example:80/", true},
      {"http://a.example:8080/", false},
      {"ftp://a.example/", false},
      {"ws://a.example/", false},
      {"http://localhost/", false},
      {"http://LOCALHOST/", false},
      {"http://localhost./", true},  // a name like any other; the resolver checks its addresses
      {"http://api.localhost/", false},
      {"http://localhost.a.example/", true},
      {"http://127.0.0.1/", false},
      {"http://0x7f.1/", false},
      {"http://2130706433/", false},
      {"http://127.1/", false},
      {"http://[::ffff:7f00:1]/", false},
      {"http://10.1.2.3/", false},
      {"http://172.15.0.1/", true},
      {"http://172.31.255.255/", false},
      {"http://100.63.255.255/", true},
      {"http://100.64.0.1/", false},
      {"http://198.51.100.7/", false},
      {"http://198.51.101.7/", true},
      {"http://192.0.0.9/", false},
      {"http://[::1]/", false},
      {"http://[::ffff:1.2.3.4]/", true},
      {"http://[::ffff:192.168.0.1]/", false},
      {"http://[2001:db8::1]/", false},
      {"http://[2001:200::1]/", true},
      {"http://[2001:1ff::1]/", false},
      {"http://[3fff:fff::1]/", false},
      {"http://[3fff:1000::1]/", true},
      {"http://[fe80::1]/", false},
      {"http://[fd00::1]/", false},
      {"mailto:a@a.example", false},
  };
  for (const auto& [text, allowed] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(linkpreview_url_allowed(url(text)), allowed);
  }
}

TEST(AddressRules, every_refused_block_at_both_edges) {
  // Each block's first and last address are refused; the neighbours outside are allowed.
  const std::vector<std::vector<const char*>> v4 = {
      {"0.0.0.0", "0.255.255.255", "", "1.0.0.0"},
      {"10.0.0.0", "10.255.255.255", "9.255.255.255", "11.0.0.0"},
      {"100.64.0.0", "100.127.255.255", "100.63.255.255", "100.128.0.0"},
      {"127.0.0.0", "127.255.255.255", "126.255.255.255", "128.0.0.0"},
      {"169.254.0.0", "169.254.255.255", "169.253.255.255", "169.255.0.0"},
      {"172.16.0.0", "172.31.255.255", "172.15.255.255", "172.32.0.0"},
      {"192.0.0.0", "192.0.0.255", "191.255.255.255", "192.0.1.0"},
      {"192.0.2.0", "192.0.2.255", "192.0.1.255", "192.0.3.0"},
      {"192.168.0.0", "192.168.255.255", "192.167.255.255", "192.169.0.0"},
      {"198.18.0.0", "198.19.255.255", "198.17.255.255", "198.20.0.0"},
      {"198.51.100.0", "198.51.100.255", "198.51.99.255", "198.51.101.0"},
      {"203.0.113.0", "203.0.113.255", "203.0.112.255", "203.0.114.0"},
      {"224.0.0.0", "239.255.255.255", "223.255.255.255", ""},
      {"240.0.0.0", "255.255.255.255", "", ""},
  };
  for (const auto& block : v4) {
    SCOPED_TRACE(block[0]);
    EXPECT_FALSE(linkpreview_ipv4_allowed(ip::make_address_v4(block[0])));
    EXPECT_FALSE(linkpreview_ipv4_allowed(ip::make_address_v4(block[1])));
    for (const char* outside : {block[2], block[3]}) {
      // make_address_v4 throws on an empty string, so missing neighbours are skipped.
      if (*outside == '\0') continue;
      EXPECT_TRUE(linkpreview_ipv4_allowed(ip::make_address_v4(outside))) << outside;
      // The same addresses IPv4-mapped are judged alike.
      EXPECT_TRUE(linkpreview_ipv6_allowed(ip::make_address_v6(std::string("::ffff:") + outside)));
    }
    // A refused IPv4 address must not become reachable by writing it in its mapped IPv6 form.
    EXPECT_FALSE(linkpreview_ipv6_allowed(ip::make_address_v6(std::string("::ffff:") + block[0])));
  }
  // Same columns as the IPv4 rows, except that row 0 is the range outside which IPv6 is refused;
  // the other rows are blocks cut out of it.
  const std::vector<std::vector<const char*>> v6 = {
      {"2000::", "3fff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "", ""},  // the allowed range itself
      {"2001::", "2001:1ff:ffff:ffff:ffff:ffff:ffff:ffff",
       "2000:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "2001:200::"},
      {"2001:db8::", "2001:db8:ffff:ffff:ffff:ffff:ffff:ffff",
       "2001:db7:ffff:ffff:ffff:ffff:ffff:ffff", "2001:db9::"},
      {"2002::", "2002:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
       "2001:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "2003::"},
      {"3fff::", "3fff:fff:ffff:ffff:ffff:ffff:ffff:ffff",
       "3ffe:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "3fff:1000::"},
  };
  // Both ends of the range pass: the refused block that starts at 3fff:: ends at 3fff:fff:...,
  // well before 3fff:ffff:....
  EXPECT_TRUE(linkpreview_ipv6_allowed(ip::make_address_v6(v6[0][0])));
  EXPECT_TRUE(linkpreview_ipv6_allowed(ip::make_address_v6(v6[0][1])));
  // The addresses just below 2000:: and just above the range's end are refused, which pins both
  // edges.
  EXPECT_FALSE(
      linkpreview_ipv6_allowed(ip::make_address_v6("1fff:ffff:ffff:ffff:ffff:ffff:ffff:ffff")));
  EXPECT_FALSE(linkpreview_ipv6_allowed(ip::make_address_v6("4000::")));
  // Starts at 1 because row 0 expects the opposite answers.
  for (std::size_t i = 1; i < v6.size(); ++i) {
    SCOPED_TRACE(v6[i][0]);
    EXPECT_FALSE(linkpreview_ipv6_allowed(ip::make_address_v6(v6[i][0])));
    EXPECT_FALSE(linkpreview_ipv6_allowed(ip::make_address_v6(v6[i][1])));
    EXPECT_TRUE(linkpreview_ipv6_allowed(ip::make_address_v6(v6[i][2])));
    EXPECT_TRUE(linkpreview_ipv6_allowed(ip::make_address_v6(v6[i][3])));
  }
  for (const char* outside :
       {"::", "::1", "::1.2.3.4", "64:ff9b::1.2.3.4", "fc00::1", "fe80::1", "ff02::1"}) {
    EXPECT_FALSE(linkpreview_ipv6_allowed(ip::make_address_v6(outside))) << outside;
  }
}

// The names the lookup was asked for, in order, as the resolver passed them.
struct LookupRecord {
  std::vector<std::string> names;
};

// The lookup writes to `record` by reference, so the record must outlive it. Names are compared
// exactly, so a name that is not in lower case falls through to the failure at the end.
HostLookup table_lookup(LookupRecord& record) {
  return [&record](
             std::string name) -> boost::asio::awaitable<Result<ResolvedAddresses, std::string>> {
    record.names.push_back(name);
    // Refused and allowed addresses alternate, so the test sees both that the refused ones are
    // dropped and that the rest keep their order.
    if (name == "mixed.example") {
      co_return ResolvedAddresses{ip::make_address("127.0.0.1"), ip::make_address("1.2.3.4"),
                                  ip::make_address("10.0.0.8"), ip::make_address("2001:200::1")};
    }
    if (name == "private.example") {
      co_return ResolvedAddresses{ip::make_address("192.168.1.1"), ip::make_address("fd00::1")};
    }
    if (name == "empty.example") co_return ResolvedAddresses{};
    co_return core::fail(std::string("Name or service not known"));
  };
}

// Runs the resolver coroutine to its result on a Runtime of its own, so the tests can call it like
// a plain function and share nothing but the lookup's record.
Result<ResolvedAddresses, LinkPreviewError> resolve(const HostLookup& lookup, std::string name) {
  Runtime runtime{2, 1};
  return linkpreview_testing::run_awaitable(runtime.executor(),
                                            linkpreview_resolver(lookup, std::move(name)));
}

TEST(Resolver, keeps_allowed_addresses_in_order_of_the_lookup) {
  LookupRecord record;
  const HostLookup lookup = table_lookup(record);

  // Mixed case on purpose: the record below shows that the resolver lowers the name before the
  // lookup.
  auto mixed = resolve(lookup, "MiXed.Example");
  ASSERT_TRUE(mixed);
  EXPECT_EQ(*mixed,
            (ResolvedAddresses{ip::make_address("1.2.3.4"), ip::make_address("2001:200::1")}));
  EXPECT_EQ(record.names, std::vector<std::string>{"mixed.example"});

  // Four ways to end with no usable address, all with the same error: each answer refused, an
  // empty answer, and a refused literal of either family.
  for (const char* blocked : {"private.example", "empty.example", "10.0.0.8", "[::1]"}) {
    SCOPED_TRACE(blocked);
    auto result = resolve(lookup, blocked);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "address not allowed");
  }
  auto literal = resolve(lookup, "[2001:200::1]");
  ASSERT_TRUE(literal);
  EXPECT_EQ(*literal, ResolvedAddresses{ip::make_address("2001:200::1")});
  // Three lookups are mixed, private and empty; the two refused literals and the allowed one add
  // none.
  EXPECT_EQ(record.names.size(), 3u);  // literals are never looked up

  // A failed lookup keeps its own text behind "http: ", so it can be told from a refused address.
  auto unknown = resolve(lookup, "nowhere.example");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().text(), "http: Name or service not known");
}

// The list of requested URLs includes the start, so it holds 1, 2 and 3 entries when a redirect is
// allowed and 4 when the next is refused.
TEST(RedirectPolicy, follows_three_allowed_redirects_and_refuses_the_rest) {
  const Url start = url("https://a.example/");
  std::vector<Url> requested{start};
  for (int redirect = 1; redirect <= 3; ++redirect) {
    SCOPED_TRACE(redirect);
    const Url next = url("https://a.example/" + std::to_string(redirect));
    EXPECT_TRUE(linkpreview_redirect_policy(next, requested));
    // Added after the check, as the policy is asked about a target that has not been requested
    // yet.
    requested.push_back(next);
  }
  auto fourth = linkpreview_redirect_policy(url("https://a.example/4"), requested);
  ASSERT_FALSE(fourth);
  EXPECT_EQ(fourth.error().text(), "http: too many redirects");
  EXPECT_EQ(fourth.error().debug_text(), "Http(too many redirects)");

  // One refused address, one refused port and one refused scheme. The list holds just the start,
  // so the number of redirects cannot be the cause, and the error must be Blocked.
  for (const char* target :
       {"http://169.254.169.254/", "https://a.example:8080/", "ftp://a.example/"}) {
    SCOPED_TRACE(target);
    auto refused = linkpreview_redirect_policy(url(target), {start});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().is<LinkPreviewError::Blocked>());
  }
}

}  // namespace
}  // namespace zelto::linkpreview
