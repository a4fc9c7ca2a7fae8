/*
 * Tests the fetching client on its own: which addresses it agrees to connect to, what it sends,
 * how it follows redirects and how it applies a size cap. Each test scripts answers on the fake
 * server, calls fetch and then compares the result with what the network recorded. Those records
 * matter as much as the result, because a refusal has to come before any connection is asked for.
 * Errors are compared by their text, so a change of wording in the client breaks these tests.
 */
#include "core/linkpreview/link_preview_client.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/runtime/runtime.hpp"
#include "linkpreview/fake_page_network.hpp"
#include "linkpreview/run_awaitable.hpp"

namespace zelto::linkpreview {
namespace {

namespace ip = boost::asio::ip;
using fake::FakeResponse;

// 512 KiB for a page and 2 MiB for an image. The tests pass these to fetch themselves, so they do
// not follow a change of the caps used elsewhere.
constexpr std::size_t page_cap = 524'288;
constexpr std::size_t image_cap = 2'097'152;

FakeResponse html(std::string body) {
  return FakeResponse::text(200, std::move(body), "text/html; charset=utf-8");
}

class LinkPreviewClientTest : public ::testing::Test {
 protected:
  LinkPreviewClientTest() {
    LinkPreviewClientOptions options;
    // The fake server's certificate comes from a test authority, so the https fetches need it
    // added to the trusted ones.
    options.extra_ca_pem = network.ca_pem();
    auto created = LinkPreviewClient::create(runtime.executor(), network.seam(), options);
    EXPECT_TRUE(created);
    client = std::move(*created);
  }

  // Runs one fetch to its end on the calling thread. With refuse_over_cap false a longer body is
  // cut at the cap and marked over_cap; with true it is an error. The Accept value is fixed, even
  // for the image tests.
  core::Result<LinkPreviewAnswer, LinkPreviewError> fetch(std::string_view url,
                                                          std::size_t cap = page_cap,
                                                          bool refuse_over_cap = false) {
    auto parsed = core::Url::parse(url);
    EXPECT_TRUE(parsed) << url;
    return linkpreview_testing::run_awaitable(
        runtime.executor(), client->fetch(*parsed, "text/html", cap, refuse_over_cap));
  }

  // Gives each asked endpoint as address:port, in order. IPv6 gets no brackets, so 2001:200::7 on
  // port 443 reads "2001:200::7:443".
  std::vector<std::string> connected() const {
    std::vector<std::string> out;
    for (const auto& endpoint : network.connects()) {
      out.push_back(endpoint.address().to_string() + ":" + std::to_string(endpoint.port()));
    }
    return out;
  }

  // Declared first: the client's transfers end before the runtime's threads stop.
  core::Runtime runtime{2, 1};
  linkpreview_testing::FakePageNetwork network;
  std::shared_ptr<LinkPreviewClient> client;
};

TEST_F(LinkPreviewClientTest, refuses_private_addresses_and_other_ports_without_connecting) {
  network.server().script("GET", "/", {html("<title>x</title>")});
  const char* refused[] = {
      "http://127.0.0.1/",       "http://0x7f.1/",          "http://2130706433/",
      "http://127.1/",           "http://[::ffff:7f00:1]/", "http://[::1]/",
      "http://10.0.0.8/",        "http://169.254.169.254/", "http://a.example:8080/",
      "https://a.example:8443/", "http://localhost/",       "http://api.localhost/",
      "http://private.example/", "http://localhost./",
  };
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    auto answer = fetch(url);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().text(), "address not allowed");
  }
  EXPECT_TRUE(connected().empty());
  EXPECT_EQ(network.server().connections(), 0u);
  // Only two of the fourteen links get as far as a lookup. The literal addresses, the odd ports,
  // localhost and api.localhost are refused before it, while private.example and "localhost." are
  // refused for the addresses they resolve to.
  EXPECT_EQ(network.lookups(), (std::vector<std::string>{"private.example", "localhost."}));
}

TEST_F(LinkPreviewClientTest, connects_only_to_the_public_address_of_a_mixed_name) {
  network.server().script("GET", "/", {html("<title>Mixed</title>")});
  // The capitals check that the host is lower-cased before the lookup, since the fake name table
  // matches by case.
  auto answer = fetch("http://MIXED.example/");
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(answer->body, "<title>Mixed</title>");
  EXPECT_EQ(connected(), std::vector<std::string>{"198.51.101.8:80"});
  EXPECT_EQ(network.lookups(), std::vector<std::string>{"mixed.example"});
}

TEST_F(LinkPreviewClientTest, sends_its_headers_and_no_accept_encoding_over_http_and_https) {
  network.server().script("GET", "/p", {html("ok")});
  for (const char* url : {"http://a.example/p", "https://a.example/p", "https://v6.example/p"}) {
    SCOPED_TRACE(url);
    auto answer = fetch(url);
    ASSERT_TRUE(answer) << answer.error().text();
    EXPECT_EQ(answer->body, "ok");
  }
  const auto requests = network.server().requests_to("GET", "/p");
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_FALSE(requests[0].tls);
  EXPECT_TRUE(requests[1].tls);
  for (const auto& request : requests) {
    EXPECT_EQ(request.header("user-agent"), "Mozilla/5.0 (compatible; LinkPreview/1.0)");
    EXPECT_EQ(request.header("accept"), "text/html");
    EXPECT_EQ(request.header("accept-language"), "ar,en;q=0.8");
    EXPECT_FALSE(request.header("accept-encoding"));
  }
  EXPECT_EQ(requests[0].header("host"), "a.example");
  // Three fetches give three entries, one for each, with the port taken from the scheme and the
  // IPv6 name reaching its own address.
  EXPECT_EQ(connected(),
            (std::vector<std::string>{"198.51.101.7:80", "198.51.101.7:443", "2001:200::7:443"}));
}

TEST_F(LinkPreviewClientTest, a_proxy_in_the_environment_changes_nothing) {
  // A second server plays the proxy. It needs no scripted answers, because a single connection to
  // it is already a failure.
  fake::FakeServerOptions proxy_options;
  proxy_options.plain_http = true;
  fake::FakeServer proxy(proxy_options);
  proxy.start();
  network.server().script("GET", "/", {html("direct")});
  const std::string proxy_url = proxy.plain_base_url();
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"}) {
    setenv(name, proxy_url.c_str(), 1);
  }
  auto plain = fetch("http://a.example/");
  auto secure = fetch("https://a.example/");
  // The variables are removed before the first ASSERT, which returns from the test when it fails
  // and would leave them set for the tests that follow.
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"}) {
    unsetenv(name);
  }
  ASSERT_TRUE(plain) << plain.error().text();
  ASSERT_TRUE(secure) << secure.error().text();
  EXPECT_EQ(plain->body, "direct");
  EXPECT_EQ(proxy.connections(), 0u);
}

TEST_F(LinkPreviewClientTest, follows_three_redirects_and_refuses_a_fourth) {
  auto& server = network.server();
  // The chain is /r1, /r2, /r3, /page: three redirects, with a relative target, a change of host
  // and a change of scheme both ways. Starting at /r0 puts one more in front, so the redirect from
  // /r3 becomes the fourth.
  server.script("GET", "/r1", {FakeResponse::redirect("/r2")});
  server.script("GET", "/r2", {FakeResponse::redirect("https://www.a.example/r3", 301)});
  server.script("GET", "/r3", {FakeResponse::redirect("http://a.example/page", 307)});
  server.script("GET", "/page", {html("end")});
  server.script("GET", "/r0", {FakeResponse::redirect("/r1", 308)});

  auto three = fetch("http://a.example/r1");
  ASSERT_TRUE(three) << three.error().text();
  EXPECT_EQ(three->body, "end");
  // The answer carries the address finally reached, not the one asked for; relative links in the
  // page depend on that.
  EXPECT_EQ(three->url.href(), "http://a.example/page");

  // The first fetch did ask for /page, so its records are cleared to let the last check speak for
  // the second fetch alone.
  server.clear();
  auto four = fetch("http://a.example/r0");
  ASSERT_FALSE(four);
  EXPECT_EQ(four.error().text(), "http: too many redirects");
  EXPECT_TRUE(server.requests_to("GET", "/page").empty());
}

TEST_F(LinkPreviewClientTest, refuses_redirects_to_private_targets_without_connecting_there) {
  // Every hop has to pass the same checks as the first link: a literal private address, a name
  // that resolves to one, an odd port and IPv6 loopback.
  const char* targets[] = {"http://169.254.169.254/latest/meta-data/", "http://private.example/",
                           "http://a.example:8080/", "http://[::1]/"};
  for (const char* target : targets) {
    SCOPED_TRACE(target);
    network.server().script("GET", "/go", {FakeResponse::redirect(target)});
    auto answer = fetch("http://a.example/go");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().text(), "address not allowed");
  }
  // The only address ever asked for is that of a.example, which served the redirect.
  for (const auto& endpoint : network.connects()) {
    EXPECT_EQ(endpoint.address(), ip::make_address("198.51.101.7"));
  }
}

TEST_F(LinkPreviewClientTest, answers_other_than_200_fail_with_their_status) {
  // 203 and 204 are success codes and still fail, as only 200 is accepted. The 500 body is 1 MiB,
  // twice the page cap, and the error is still the status.
  const std::pair<FakeResponse, const char*> cases[] = {
      {FakeResponse::text(203, "<title>x</title>", "text/html"), "http: status 203"},
      {FakeResponse::empty(204), "http: status 204"},
      {FakeResponse::text(404, "gone", "text/html"), "http: status 404"},
      {FakeResponse::text(500, std::string(1 << 20, 'x'), "text/html"), "http: status 500"},
  };
  for (const auto& [response, text] : cases) {
    SCOPED_TRACE(text);
    network.server().script("GET", "/s", {response});
    auto answer = fetch("http://a.example/s");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().text(), text);
  }
}

TEST_F(LinkPreviewClientTest, cuts_a_long_page_at_its_cap_and_reads_no_further) {
  // The server sends a little more than the cap, then holds the connection open: a client that
  // wanted the rest would wait for ever.
  FakeResponse page = html(std::string(600'000, 'p'));
  page.fault = fake::FakeFault::stall_mid_body;
  // The server sends 524,288 + 4,096 = 528,384 bytes before it stalls, so the cap is passed
  // without the body ever ending.
  page.body_bytes_before_fault = page_cap + 4096;
  network.server().script("GET", "/long", {page});
  auto answer = fetch("http://a.example/long");
  ASSERT_TRUE(answer) << answer.error().text();
  // Bytes that arrive beyond the cap are dropped, so the body is exactly as long as the cap and
  // over_cap tells that something was cut.
  EXPECT_EQ(answer->body.size(), page_cap);
  EXPECT_TRUE(answer->over_cap);
}

TEST_F(LinkPreviewClientTest, takes_an_image_up_to_its_cap_and_refuses_more) {
  // The cap itself is still allowed: 2,097,152 bytes pass and 2,097,153 are refused.
  network.server().script("GET", "/exact",
                          {FakeResponse::text(200, std::string(image_cap, 'i'), "image/png")});
  network.server().script("GET", "/more",
                          {FakeResponse::text(200, std::string(image_cap + 1, 'i'), "image/png")});
  FakeResponse declared = FakeResponse::text(200, std::string(3'000'000, 'i'), "image/png");
  declared.fault = fake::FakeFault::stall_mid_body;  // only the head is ever sent
  // With no body byte sent, the refusal can rest only on the length given in the head. A client
  // that counted received bytes would wait here.
  declared.body_bytes_before_fault = 0;
  network.server().script("GET", "/declared", {declared});

  auto exact = fetch("http://a.example/exact", image_cap, true);
  ASSERT_TRUE(exact) << exact.error().text();
  EXPECT_EQ(exact->body.size(), image_cap);
  for (const char* path : {"http://a.example/more", "http://a.example/declared"}) {
    SCOPED_TRACE(path);
    auto refused = fetch(path, image_cap, true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "http: too large");
  }
}

TEST_F(LinkPreviewClientTest, a_name_that_does_not_resolve_fails_with_the_lookup_error) {
  auto answer = fetch("http://nowhere.example/");
  ASSERT_FALSE(answer);
  // The text after "http: " is the one the fake lookup returns for a name missing from its table.
  EXPECT_EQ(answer.error().text(), "http: Name or service not known");
}

}  // namespace
}  // namespace zelto::linkpreview
