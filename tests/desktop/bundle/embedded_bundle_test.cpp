// The bundle compiled into the program: every file of the page build, byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "base/random.hpp"
#include "desktop/bundle/asset_server.hpp"
#include "desktop/web/bundle.hpp"
#include "policy_parse.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedBundle, holds_every_file_of_the_page_build_byte_for_byte) {
  const fs::path root = ZELTO_PAGE_DIR;
  const web::Bundle bundle(web::embedded_table());
  std::set<std::string> on_disk;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = "/" + entry.path().lexically_relative(root).generic_string();
    on_disk.insert(path);
    const auto served = bundle.get(path);
    ASSERT_TRUE(served.has_value()) << path;
    EXPECT_TRUE(*served == read(entry.path())) << path << " differs after decompression";
  }
  std::set<std::string> embedded;
  for (const auto& file : bundle.files()) embedded.insert(std::string(file.path));
  EXPECT_EQ(embedded, on_disk);
  EXPECT_TRUE(embedded.contains("/index.html"));
}

TEST(EmbeddedBundle, files_are_stored_compressed) {
  for (const auto& file : web::embedded_table().files) {
    // Brotli adds only a few bytes to data it cannot shrink.
    EXPECT_LE(file.compressed.size(), file.size + 8) << file.path;
  }
}

// The entry page names its script and style by the names the page build gave them; both must
// be served from the bundle with their types, and the page itself under its policy.
TEST(EmbeddedBundle, entry_page_and_the_files_it_names_are_served) {
  AssetServer server(web::Bundle(web::embedded_table()), app_config().security_policy,
                     std::make_unique<base::SeededRandom>(3));
  const auto entry = server.serve("/index.html?view=call");
  ASSERT_EQ(entry.status, 200);
  EXPECT_EQ(entry.content_type, "text/html");
  ASSERT_EQ(entry.headers.size(), 1u);
  const auto policy = testing::parse_policy(entry.headers[0].second);
  EXPECT_EQ(policy.directives, 12);
  EXPECT_TRUE(policy.sources.at("script-src").starts_with("'self'"));

  const std::regex module_script(R"re(<script type="module"[^>]* src="(/assets/[^"]+\.js)")re");
  const std::regex style_sheet(R"re(<link rel="stylesheet"[^>]* href="(/assets/[^"]+\.css)")re");
  std::smatch script_match, style_match;
  ASSERT_TRUE(std::regex_search(entry.body, script_match, module_script)) << entry.body;
  ASSERT_TRUE(std::regex_search(entry.body, style_match, style_sheet)) << entry.body;

  const auto script = server.serve(script_match[1].str());
  EXPECT_EQ(script.content_type, "text/javascript");
  EXPECT_TRUE(script.headers.empty());
  EXPECT_NE(script.body, entry.body) << "the script is a file of its own, not the fallback";
  const auto style = server.serve(style_match[1].str());
  EXPECT_EQ(style.content_type, "text/css");
  EXPECT_NE(style.body, entry.body);
}

}  // namespace
}  // namespace zelto::desktop
