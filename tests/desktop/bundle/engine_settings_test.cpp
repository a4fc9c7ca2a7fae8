// The engine settings of the program's web views, on real WebKit objects under a private X
// server.

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include "desktop/base/gobject_ptr.hpp"
#include "desktop/bundle/engine_settings.hpp"
#include "display_test.hpp"

namespace zelto::desktop {
namespace {

class EngineSettingsWebKit : public test::DisplayTest {};

TEST_F(EngineSettingsWebKit, no_page_is_kept_for_going_back_and_acceleration_is_the_engines) {
  if (!gtk_ready) GTEST_SKIP() << "no display";
  gobject_ptr<WebKitSettings> fresh(webkit_settings_new());
  gobject_ptr<WebKitSettings> settings(webkit_settings_new());
  apply_lean_view_settings(settings.get());
  EXPECT_FALSE(webkit_settings_get_enable_page_cache(settings.get()));
  // Without acceleration WebKitWebDriver's screenshots of the chat list never come back.
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(settings.get()),
            webkit_settings_get_hardware_acceleration_policy(fresh.get()));
}

TEST_F(EngineSettingsWebKit, the_context_caches_for_one_document) {
  if (!gtk_ready) GTEST_SKIP() << "no display";
  gobject_ptr<WebKitWebContext> context(webkit_web_context_new_ephemeral());
  apply_lean_context_settings(context.get());
  EXPECT_EQ(webkit_web_context_get_cache_model(context.get()), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

}  // namespace
}  // namespace zelto::desktop
