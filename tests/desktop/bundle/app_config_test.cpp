// The built-in configuration: what the shell, the folders and the updater read from it.

#include "desktop/base/app_config.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/base/base64.hpp"
#include "desktop/web/build_settings.hpp"

namespace zelto::desktop {
namespace {

TEST(AppConfig, identity) {
  const auto& config = app_config();
  EXPECT_EQ(config.product_name, "Zelto");
  EXPECT_EQ(config.version, "0.5.0");
  EXPECT_EQ(config.identifier, "duv.ed.oridera");
  EXPECT_EQ(config.package.name, "Zelto");
  EXPECT_EQ(config.package.version, config.version);
  // Joins the numeric parts, 0, 5 and 0 into "0.5.0", so a version raised in one place but not in
  // the other fails here.
  EXPECT_EQ(std::to_string(config.package.major) + "." + std::to_string(config.package.minor) +
                "." + std::to_string(config.package.patch),
            config.version);
}

TEST(AppConfig, declares_only_the_hidden_main_window) {
  const auto& config = app_config();
  ASSERT_EQ(config.windows.size(), 1u);
  const auto* main = config.window("main");
  // Looking up a label that is not declared gives null, so this stops the test before main is
  // dereferenced.
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(config.window("call"), nullptr);
  EXPECT_EQ(main->url, "index.html");
  EXPECT_EQ(main->title, "Zelto");
  EXPECT_EQ(std::pair(main->width, main->height), std::pair(1280, 800));
  EXPECT_EQ(std::pair(main->min_width, main->min_height), std::pair(1024, 640));
  EXPECT_FALSE(main->visible);
  EXPECT_TRUE(main->centred);
  EXPECT_TRUE(main->resizable && main->maximizable && main->minimizable && main->closable);
  EXPECT_FALSE(main->maximized || main->fullscreen || main->zoom_hotkeys);
}

TEST(AppConfig, security_policy_has_eleven_directives_and_leaves_script_src_to_the_server) {
  const std::string domain = build_settings::service_domain;
  const std::vector<std::pair<std::string, std::string>> expected{
      {"base-uri", "'none'"},
      {"connect-src",
       "'self' ipc: http://ipc.localhost qz-file: http://qz-file.localhost"
       " wss://*." +
           domain + " https://*." + domain},
      {"default-src", "'self'"},
      {"font-src", "'self'"},
      {"form-action", "'none'"},
      {"frame-ancestors", "'none'"},
      {"img-src", "'self' data: blob: qz-file: http://qz-file.localhost"},
      {"media-src", "qz-file: http://qz-file.localhost blob: mediastream:"},
      {"object-src", "'none'"},
      {"style-src", "'self'"},
      {"worker-src", "'self' blob:"},
  };
  const auto& policy = app_config().security_policy;
  // Stops the test on a different count, since the loop uses one index for both lists. Order
  // matters as well, and an added script-src entry would fail here.
  ASSERT_EQ(policy.size(), expected.size());
  for (std::size_t i = 0; i < policy.size(); ++i) {
    EXPECT_EQ(policy[i].name, expected[i].first);
    EXPECT_EQ(policy[i].sources, expected[i].second) << policy[i].name;
  }
}

TEST(AppConfig, plugin_settings_for_deep_links_and_updates) {
  const auto& plugins = app_config().plugins;
  EXPECT_EQ(plugins.size(), 2u);
  EXPECT_EQ(plugins.at("deep-link"), nlohmann::json::parse(R"({"desktop":{"schemes":["zelto"]}})"));
  const auto& updater = plugins.at("updater");
  // Exactly two settings, the endpoints and the key checked below; at() throws if either is
  // absent, which also fails the test.
  EXPECT_EQ(updater.size(), 2u);
  EXPECT_EQ(updater.at("endpoints"),
            nlohmann::json::array(
                {"https://" + std::string(build_settings::update_host) + "/latest.json"}));
  EXPECT_EQ(updater.at("pubkey"), build_settings::update_pubkey);
}

// The key is the base64 of a minisign public-key file: a comment line, then the base64 of
// "Ed", an eight-byte key id and the 32-byte Ed25519 key.
TEST(AppConfig, update_key_has_the_minisign_public_key_form) {
  const std::string key = app_config().plugins.at("updater").at("pubkey");
  // 152 base64 characters hold 112 to 114 bytes, depending on the padding.
  EXPECT_EQ(key.size(), 152u);
  const auto file = core::base64_decode(key);
  ASSERT_TRUE(file.has_value());
  const std::string text(file->begin(), file->end());
  // The final newline also guarantees that the search for the first line's end finds something.
  ASSERT_TRUE(text.ends_with('\n'));
  const auto first_end = text.find('\n');
  EXPECT_TRUE(text.starts_with("untrusted comment: "));
  // Drops the first line with its newline and the last newline. For "ab\ncd\n" the size is 6 and
  // first_end is 2, so two characters are taken from position 3: "cd".
  const std::string key_line = text.substr(first_end + 1, text.size() - first_end - 2);
  EXPECT_EQ(key_line.find('\n'), std::string::npos);
  const auto raw = core::base64_decode(key_line);
  ASSERT_TRUE(raw.has_value());
  // 2 + 8 + 32 bytes. The length is settled before the first two bytes are read.
  ASSERT_EQ(raw->size(), 42u);
  EXPECT_EQ((*raw)[0], 'E');
  EXPECT_EQ((*raw)[1], 'd');
}

TEST(AppConfig, custom_schemes_are_reached_over_http_under_localhost) {
  // The scheme's name becomes a subdomain of localhost, the same form the security policy lists
  // for images and media.
  EXPECT_EQ(custom_scheme_http_origin("qz-file"), "http://qz-file.localhost");
}

}  // namespace
}  // namespace zelto::desktop
