// What the web view gets for each request of the page's scheme.

#include "desktop/bundle/asset_server.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "base/random.hpp"
#include "bundle_fixture.hpp"
#include "policy_parse.hpp"

namespace zelto::desktop {
namespace {

// Checks the answers of AssetServer without a web view, over small bundles compressed in the test.
// A request path is normalised, looked up with its fallbacks, decompressed and given a type, and
// HTML answers also get a policy built from configured directives, nonces and hashes. The fixture
// class covers lookup and policy; the free-standing tests build their own bundles for files
// decompressed ahead, damaged entries and a missing entry page. A bundle has to be filled before
// its server is made, because the server reads through views into the fixture.
constexpr std::string_view entry_html =
    "<!doctype html><html lang=\"en\"><head><title>Zelto</title></head>"
    "<body><div id=\"root\"></div></body></html>";
constexpr std::string_view about_html = "<!DOCTYPE html><p>about</p>";
constexpr std::string_view docs_html = "<!doctype html><p>docs</p>";
constexpr std::string_view script_js = "console.log('app');";
constexpr std::string_view style_css = "body{margin:0}";
constexpr std::string_view wall_svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
// The length is given because the bytes contain NULs, at which a plain literal would be cut: 4
// signature bytes and 4 more make 8.
const std::string font_woff2 = std::string("wOF2\0\1\0\0", 8) + "font bytes";
const std::string sound_mp3 = std::string("ID3\4\0\0", 6) + "sound bytes";

// Six distinct values in the shape of real ones: 43 letters and one '=' give 44 characters, the
// base64 length of a SHA-256 digest. The letters run from A to F, so a changed order shows up.
std::vector<std::string> six_hashes() {
  std::vector<std::string> hashes;
  for (char c = 'A'; c < 'A' + 6; ++c) {
    hashes.push_back("'sha256-" + std::string(43, c) + "='");
  }
  return hashes;
}

class AssetServerTest : public ::testing::Test {
 protected:
  AssetServerTest() {
    fixture.add("/index.html", std::string(entry_html));
    fixture.add("/about.html", std::string(about_html));
    fixture.add("/docs/index.html", std::string(docs_html));
    fixture.add("/assets/index-Ab12Cd34.js", std::string(script_js));
    fixture.add("/assets/index-Ef56Gh78.css", std::string(style_css));
    fixture.add("/assets/wall-light-00000000.svg", std::string(wall_svg));
    fixture.add("/assets/inter-11111111.woff2", font_woff2);
    fixture.add("/assets/call-ring-22222222.mp3", sound_mp3);
    for (auto& hash : six_hashes()) fixture.every_page_script_hash(hash);
    fixture.page_hashes("/index.html", {}, {});
  }

  // Makes a new server on each call. Tests add their extra files to the fixture first, and keep
  // one server in a variable when requests have to share its state.
  AssetServer server() {
    return AssetServer(web::Bundle(fixture.table()), app_config().security_policy,
                       std::make_unique<base::SeededRandom>(7));
  }

  testing::FixtureBundle fixture;
};

// Compares names exactly, including case, and returns the first match; nullopt means the header
// was not sent.
std::optional<std::string> header(const AssetResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return std::nullopt;
}

TEST_F(AssetServerTest, answers_each_request_with_the_file_its_lookup_finds) {
  struct Case {
    std::string_view request;
    std::string_view body;
    std::string_view content_type;
    bool policy;
  };
  const Case cases[] = {
      // The entry page under every name the windows use.
      {"", entry_html, "text/html", true},
      {"/", entry_html, "text/html", true},
      {"index.html", entry_html, "text/html", true},
      {"/index.html", entry_html, "text/html", true},
      {"/index.html/", entry_html, "text/html", true},
      {"/index.html?view=call", entry_html, "text/html", true},
      {"/index", entry_html, "text/html", true},
      {"/%69ndex.html", entry_html, "text/html", true},
      // Files by exact path, with or without the leading slash.
      {"/assets/index-Ab12Cd34.js", script_js, "text/javascript", false},
      {"assets/index-Ab12Cd34.js", script_js, "text/javascript", false},
      {"/assets/index-Ab12Cd34.js?v=2#top", script_js, "text/javascript", false},
      {"/assets/index-Ef56Gh78.css", style_css, "text/css", false},
      {"/assets/wall-light-00000000.svg", wall_svg, "image/svg+xml", false},
      {"/assets/inter-11111111.woff2", font_woff2, "application/font-woff", false},
      {"/assets/call-ring-22222222.mp3", sound_mp3, "audio/mpeg", false},
      // ".html" and "/index.html" forms.
      {"/about", about_html, "text/html", true},
      {"/about/", about_html, "text/html", true},
      {"/docs", docs_html, "text/html", true},
      {"/docs/", docs_html, "text/html", true},
      // Anything else is the entry page, whatever extension was asked for.
      {"/chat/42", entry_html, "text/html", true},
      {"/missing.js", entry_html, "text/html", true},
      {"/assets/INDEX-Ab12Cd34.js", entry_html, "text/html", true},
      {"/../index.html", entry_html, "text/html", true},
      {"/%2e%2e/%2e%2e/etc/passwd", entry_html, "text/html", true},
  };
  // One server answers all the cases, so an earlier request must not change a later answer.
  auto served = server();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const auto response = served.serve(c.request);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, c.body);
    // The type follows the file that was served, not the name asked for: /missing.js gets the
    // entry page as text/html.
    EXPECT_EQ(response.content_type, c.content_type);
    // Only the HTML answers carry a policy; for the other files the header must be absent, not
    // empty.
    EXPECT_EQ(header(response, "Content-Security-Policy").has_value(), c.policy);
  }
}

TEST_F(AssetServerTest, entry_page_policy_has_the_eleven_configured_directives_and_script_src) {
  const auto response = server().serve("/");
  const auto parsed = testing::parse_policy(*header(response, "Content-Security-Policy"));

  EXPECT_EQ(parsed.directives, 12);
  ASSERT_EQ(parsed.sources.size(), 12u);
  // The order counts, since the whole string is compared: 'self' first, then the six hashes as
  // they were added. They are script hashes, so style-src stays at 'self' alone.
  std::string script_src = "'self'";
  for (const auto& hash : six_hashes()) script_src += " " + hash;
  EXPECT_EQ(parsed.sources.at("script-src"), script_src);
  EXPECT_EQ(parsed.sources.at("style-src"), "'self'");
  for (const auto& directive : app_config().security_policy) {
    // Compared above on its own, because the server builds this one per page: nonces and style
    // hashes can join it.
    if (directive.name == "style-src") continue;
    EXPECT_EQ(parsed.sources.at(directive.name), directive.sources) << directive.name;
  }
}

TEST_F(AssetServerTest, each_nonce_placeholder_gets_a_fresh_number_listed_in_the_policy) {
  fixture.add("/nonce.html",
              "<!doctype html><script nonce=\"__ZELTO_SCRIPT_NONCE__\">a()</script>"
              "<script nonce=\"__ZELTO_SCRIPT_NONCE__\">b()</script>"
              "<style nonce=\"__ZELTO_STYLE_NONCE__\">p{}</style>");
  // One hash of each kind for this page alone, to show that they land in the right directive and,
  // for scripts, ahead of the hashes shared by every page.
  fixture.page_hashes("/nonce.html", {"'sha256-own'"}, {"'sha256-style'"});
  // Both requests go to the same server, so the difference must come from its random source moving
  // on, not from a new seed.
  auto served = server();

  const auto first = served.serve("/nonce.html");
  const auto second = served.serve("/nonce.html");
  EXPECT_NE(first.body, second.body) << "nonces are fresh on every request";

  const std::regex nonce_attribute("nonce=\"([0-9]+)\"");
  std::vector<std::string> numbers;
  for (std::sregex_iterator it(first.body.begin(), first.body.end(), nonce_attribute), end;
       it != end; ++it) {
    numbers.push_back((*it)[1]);
  }
  // Stops the test here if a placeholder was left unreplaced, as the code below indexes three
  // numbers.
  ASSERT_EQ(numbers.size(), 3u);
  // A set drops duplicates, so a size of 3 means that even the two scripts of one page do not
  // share a nonce.
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), 3u);
  // 2^128 has 39 decimal digits. Small values print shorter, so the bound is set well below that.
  for (const auto& n : numbers) EXPECT_GE(n.size(), 20u) << "about 128 bits: " << n;

  const auto parsed = testing::parse_policy(*header(first, "Content-Security-Policy"));
  // Expected order: 'self', the nonces as they occur in the page, the page's own hash, then those
  // for every page.
  std::string script_src =
      "'self' 'nonce-" + numbers[0] + "' 'nonce-" + numbers[1] + "' 'sha256-own'";
  for (const auto& hash : six_hashes()) script_src += " " + hash;
  EXPECT_EQ(parsed.sources.at("script-src"), script_src);
  EXPECT_EQ(parsed.sources.at("style-src"), "'self' 'nonce-" + numbers[2] + "' 'sha256-style'");
}

// The entry page's script and stylesheet, decompressed on a thread at the start: each served
// from there once, exactly as it would be decompressed, and from its stored bytes after that.
TEST(AssetServerAhead, serves_the_entry_pages_files_once_from_memory_then_from_the_bundle) {
  // Two files are named in src and href attributes. The third path stands only in the text, so it
  // must not be decompressed ahead.
  constexpr std::string_view page =
      "<!doctype html><script type=\"module\" crossorigin src=\"/assets/index-Ab12Cd34.js\">"
      "</script><link rel=\"stylesheet\" crossorigin href=\"/assets/index-Ef56Gh78.css\">"
      "<p>/assets/other-00000000.js is not named as a file</p>";
  testing::FixtureBundle fixture;
  fixture.add("/index.html", std::string(page));
  fixture.add("/assets/index-Ab12Cd34.js", std::string(script_js));
  fixture.add("/assets/index-Ef56Gh78.css", std::string(style_css));
  fixture.add("/assets/other-00000000.js", "other()");
  fixture.add("/assets/wall-light-00000000.svg", std::string(wall_svg));
  AssetServer served(web::Bundle(fixture.table()), {}, std::make_unique<base::SeededRandom>(1));
  served.decompress_entry_files_ahead();
  served.decompress_entry_files_ahead();  // a second call starts nothing more
  // Any request waits for the job; its files are in memory from then on.
  EXPECT_EQ(served.serve("/").body, page);
  for (const auto* path : {"/assets/index-Ab12Cd34.js", "/assets/index-Ef56Gh78.css",
                           "/assets/other-00000000.js", "/index.html"}) {
    // From here on a correct body can only come from memory. This has to follow the request above:
    // spoiling the bytes while the job still reads them would be a race. The image is left intact
    // to show that ordinary reads still work.
    fixture.spoil(path);
  }

  struct Case {
    std::string_view request;
    int status;
    std::string_view body;
    std::string_view content_type;
  };
  const Case cases[] = {
      {"/assets/index-Ab12Cd34.js?v=1", 200, script_js, "text/javascript"},
      {"/assets/index-Ef56Gh78.css", 200, style_css, "text/css"},
      {"/assets/wall-light-00000000.svg", 200, wall_svg, "image/svg+xml"},
      // Not in the page's own markup, nor are the entry page and an image: decompressed anew.
      {"/assets/other-00000000.js", 500, "", "text/plain"},
      {"/index.html", 500, "", "text/plain"},
      // Handed out once: the next request reads the bundle again.
      {"/assets/index-Ab12Cd34.js", 500, "", "text/plain"},
      {"/assets/index-Ef56Gh78.css", 500, "", "text/plain"},
  };
  // The order of the cases matters: the first request for the script takes the copy in memory, so
  // the later one reaches the spoiled bytes and gets 500.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const auto response = served.serve(c.request);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(response.content_type, c.content_type);
  }
}

// The move follows the start at once, so the job may still be running. Its result has to reach the
// new object, and the job must not depend on the old one.
TEST(AssetServerAhead, a_server_moved_before_its_job_ends_still_serves_its_files) {
  testing::FixtureBundle fixture;
  fixture.add("/index.html", "<script src=\"/app.js\"></script>");
  fixture.add("/app.js", std::string(script_js));
  AssetServer first(web::Bundle(fixture.table()), {}, std::make_unique<base::SeededRandom>(1));
  first.decompress_entry_files_ahead();
  AssetServer moved(std::move(first));
  EXPECT_EQ(moved.serve("/app.js").body, script_js);
}

TEST(AssetServerFaults, a_stored_file_that_does_not_decompress_is_an_error_not_garbage) {
  testing::FixtureBundle fixture;
  fixture.add("/index.html", std::string(entry_html));
  // Four bytes that are no valid Brotli stream, so decompression itself fails.
  fixture.add_stored("/assets/broken.js", {0xde, 0xad, 0xbe, 0xef}, 100);
  auto good = testing::brotli("twelve bytes");
  // The stream is valid and yields 12 bytes; only the recorded 13 disagrees. A server that checked
  // for decoder errors alone would miss it.
  fixture.add_stored("/assets/short.js", good, 13);  // size recorded wrong by one
  AssetServer served(web::Bundle(fixture.table()), {}, std::make_unique<base::SeededRandom>(1));

  EXPECT_EQ(served.serve("/assets/broken.js").status, 500);
  EXPECT_EQ(served.serve("/assets/short.js").status, 500);
  EXPECT_EQ(served.serve("/assets/broken.js").body, "");
}

// The fallbacks for /other end at index.html, which is absent here, so the answer is 404 and not
// 500. An exact path still works without an entry page.
TEST(AssetServerFaults, a_bundle_without_an_entry_page_answers_not_found) {
  testing::FixtureBundle fixture;
  fixture.add("/app.js", "x");
  AssetServer served(web::Bundle(fixture.table()), {}, std::make_unique<base::SeededRandom>(1));
  EXPECT_EQ(served.serve("/other").status, 404);
  EXPECT_EQ(served.serve("/app.js").status, 200);
}

// One slash is dropped at each end, so "a/b//" keeps one, while "//" becomes empty and turns into
// index.html. Escapes are decoded, %2F into a real separator, and malformed ones such as %zz or a
// cut-off %4 stay as they are.
TEST(AssetPath, is_normalised_before_lookup) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "index.html"}, {"/", "index.html"}, {"//", "index.html"}, {"/a/b/", "a/b"},
      {"a/b//", "a/b/"},  {"/%61%2Fb", "a/b"}, {"/%zz%4", "%zz%4"},  {"/%41%42", "AB"},
  };
  for (const auto& [raw, normalised] : cases) {
    EXPECT_EQ(normalise_asset_path(raw), normalised) << raw;
  }
}

}  // namespace
}  // namespace zelto::desktop
