// The engine settings of the program's web views, on real WebKit objects under a private X
// server, and the render node that decides how they paint.

#include <gtest/gtest.h>

#include <webkit2/webkit2.h>
#include "support/required_tool.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "desktop/base/gobject_ptr.hpp"
#include "desktop/bundle/engine_settings.hpp"
#include "display_test.hpp"

namespace zelto::desktop {
namespace {

// Checks how the lean and paint functions change real WebKit objects, how the paint mode reaches
// the process environment, and which folder contents count as a render device. The tests that
// create WebKit objects go through the display fixture and require gtk_ready first. The
// environment and folder tests are plain ones that need no display, as they touch nothing but a
// variable and temporary files.
class EngineSettingsWebKit : public test::DisplayTest {};

TEST_F(EngineSettingsWebKit, no_page_is_kept_for_going_back) {
  ZELTO_REQUIRE(gtk_ready, "a display (its test runs under Xvfb)");
  gobject_ptr<WebKitSettings> settings(webkit_settings_new());
  apply_lean_view_settings(settings.get());
  EXPECT_FALSE(webkit_settings_get_enable_page_cache(settings.get()));
}

TEST_F(EngineSettingsWebKit, acceleration_is_off_only_without_a_render_node) {
  ZELTO_REQUIRE(gtk_ready, "a display (its test runs under Xvfb)");
  // Left untouched, this object supplies the engine's own default policy, so the check on `with`
  // means "unchanged", whatever that default is in the installed WebKitGTK.
  gobject_ptr<WebKitSettings> fresh(webkit_settings_new());
  gobject_ptr<WebKitSettings> without(webkit_settings_new());
  gobject_ptr<WebKitSettings> with(webkit_settings_new());
  apply_paint_settings(without.get(), false);
  apply_paint_settings(with.get(), true);
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(without.get()),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(with.get()),
            webkit_settings_get_hardware_acceleration_policy(fresh.get()));
}

TEST(PaintModeAtStart, compositing_is_off_only_without_a_render_node_and_a_set_value_stays) {
  constexpr const char* name = "WEBKIT_DISABLE_COMPOSITING_MODE";
  const auto value = [&]() -> std::string {
    const char* set = std::getenv(name);
    // A null from getenv becomes a visible word, which keeps an absent variable apart from one set
    // to an empty text.
    return set ? set : "(unset)";
  };
  unsetenv(name);
  choose_paint_mode_at_start(true);
  EXPECT_EQ(value(), "(unset)");
  choose_paint_mode_at_start(false);
  EXPECT_EQ(value(), "1");
  // A value already present wins, even "0" against a missing render node.
  setenv(name, "0", 1);
  choose_paint_mode_at_start(false);
  EXPECT_EQ(value(), "0");
  // The environment belongs to the whole process, so a value left here would reach later tests.
  unsetenv(name);
}

TEST_F(EngineSettingsWebKit, the_context_caches_for_one_document) {
  ZELTO_REQUIRE(gtk_ready, "a display (its test runs under Xvfb)");
  gobject_ptr<WebKitWebContext> context(webkit_web_context_new_ephemeral());
  apply_lean_context_settings(context.get());
  EXPECT_EQ(webkit_web_context_get_cache_model(context.get()), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

TEST(RenderNode, only_a_render_device_counts) {
  // The random suffix keeps runs that share the temporary folder apart.
  const auto root = std::filesystem::temp_directory_path() /
                    ("zelto-dri-" + std::to_string(std::random_device{}()));
  struct Case {
    std::string folder;
    std::vector<std::string> entries;
    bool expected;
  };
  // "missing" has no entries, so its folder is never created; "empty" has one blank name, which
  // creates the folder but no file in it.
  const std::vector<Case> cases = {
      {"missing", {}, false},
      {"empty", {""}, false},
      {"display-only", {"card0", "by-path"}, false},
      {"render", {"card0", "renderD128"}, true},
  };
  for (const auto& c : cases) {
    const auto dri = root / c.folder;
    for (const auto& entry : c.entries) {
      std::filesystem::create_directories(dri);
      // The entries are ordinary empty files, so the render case passes on the entry's name, not
      // on its being a device.
      if (!entry.empty()) std::ofstream(dri / entry) << "";
    }
    EXPECT_EQ(has_render_node(dri), c.expected) << c.folder;
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zelto::desktop
