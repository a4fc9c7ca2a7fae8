// The debug lines that tell a developer why a request got the entry page.

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "base/random.hpp"
#include "bundle_fixture.hpp"
#include "core/base/log.hpp"
#include "desktop/bundle/asset_server.hpp"

namespace zelto::desktop {
namespace {

// This program's one logger, at debug level.
std::string& captured() {
  // Static, so the sink can append to it without a capture and the returned reference stays valid
  // for the whole process.
  static std::string text;
  static std::once_flag once;
  std::call_once(once, [] {
    core::LogConfig config;
    config.filter = *core::LogFilter::parse("debug");
    config.colour = false;
    config.sink = [](std::string_view line) { text += line; };
    (void)core::install_logger(std::move(config));
  });
  return text;
}

TEST(AssetServerLog, each_fallback_tried_is_logged_with_the_path) {
  // Taken before the server is used, so that the logger is in place when the first line is
  // written.
  auto& log = captured();
  testing::FixtureBundle fixture;
  fixture.add("/index.html", "<!doctype html>");
  fixture.add("/about.html", "<!doctype html>");
  AssetServer server(web::Bundle(fixture.table()), {}, std::make_unique<base::SeededRandom>(1));

  // Drops the lines of earlier steps, so the checks see one request only.
  log.clear();
  (void)server.serve("/chat/42");
  // Each line starts from the path the previous one fell back to: chat/42, chat/42.html,
  // chat/42/index.html, then index.html.
  EXPECT_NE(log.find("path=chat/42 fallback=chat/42.html"), std::string::npos) << log;
  EXPECT_NE(log.find("path=chat/42.html fallback=chat/42/index.html"), std::string::npos) << log;
  EXPECT_NE(log.find("path=chat/42/index.html fallback=index.html"), std::string::npos) << log;

  log.clear();
  (void)server.serve("/about");
  EXPECT_NE(log.find("path=about fallback=about.html"), std::string::npos) << log;
  EXPECT_EQ(log.find("about/index.html"), std::string::npos) << "stops at the first found";

  log.clear();
  (void)server.serve("/index.html");
  // An exact hit tries no fallback and must write nothing, even at debug level.
  EXPECT_EQ(log, "");
}

}  // namespace
}  // namespace zelto::desktop
