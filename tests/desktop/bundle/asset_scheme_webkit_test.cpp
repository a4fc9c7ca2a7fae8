// The page's scheme in a real web view under a private X server: the page is a secure context,
// its own scripts run and an inline script is refused by the served policy.

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <webkit2/webkit2.h>
#include "support/required_tool.hpp"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "base/random.hpp"
#include "bundle_fixture.hpp"
#include "desktop/bundle/asset_scheme.hpp"
#include "desktop/bundle/page_origin.hpp"
#include "display_test.hpp"

namespace zelto::desktop {
namespace {

// Runs a real WebKit view against the asset scheme and judges it from inside the page. Each test
// builds a bundle table, load_and_probe serves it to a new view, waits for the load to finish,
// then runs a JavaScript body whose JSON text comes back as the result. All waiting goes through
// spin, which turns the GTK main loop on this thread, so the WebKit callbacks fire while the
// test's frame is still live. The tests need gtk_ready, which the suite's setup decides once.
class AssetSchemeWebKit : public test::DisplayTest {
 protected:
  // Loads `path` of the scheme served from `table` and returns the JSON text that `probe`
  // returns once the page has loaded.
  static nlohmann::json load_and_probe(const web::BundleTable& table, const char* path,
                                       const char* probe) {
    // A new ephemeral context for each call: the scheme is registered on it for this table alone,
    // and no cache or storage carries over between tests.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    register_asset_scheme(
        context, std::make_unique<AssetServer>(web::Bundle(table), app_config().security_policy,
                                               std::make_unique<base::SeededRandom>(5)));
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    // A new widget has a floating reference. Sinking it makes this function the owner, so the
    // unref at the end releases the view.
    g_object_ref_sink(view);

    // Both callbacks write here through a raw pointer, and the two loops below poll the flags.
    struct State {
      bool loaded = false;
      bool done = false;
      std::string result;
    } state;
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                       // The signal fires at several stages of one load; the probe must wait for
                       // the last of them.
                       if (event == WEBKIT_LOAD_FINISHED) static_cast<State*>(data)->loaded = true;
                     }),
                     &state);
    const std::string uri = std::string(page_origin) + path;
    webkit_web_view_load_uri(view, uri.c_str());
    spin([&] { return state.loaded; });
    // The probe is the body of an async function: it may wait for the page to settle.
    webkit_web_view_call_async_javascript_function(
        view, probe, -1, nullptr, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto* s = static_cast<State*>(data);
          JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(source), result, nullptr);
          // A probe that throws gives no value. `done` is still set below, so the wait ends at
          // once with an empty result instead of running into the time limit.
          if (value) {
            char* text = jsc_value_to_string(value);
            s->result = text;
            g_free(text);
            g_object_unref(value);
          }
          s->done = true;
        },
        &state);
    spin([&] { return state.done; });

    g_object_unref(view);
    g_object_unref(context);
    // An empty result becomes null JSON, on which value() throws, so a timeout or a failed probe
    // fails the test rather than passing on defaults.
    return state.result.empty() ? nlohmann::json() : nlohmann::json::parse(state.result);
  }

  // The main loop until `done`, bounded so a hang fails instead of blocking.
  template <class Done>
  static void spin(Done done) {
    bool expired = false;
    // The timer also wakes the loop: the iteration below blocks until some event arrives, so
    // without it a silent page would never let `expired` be checked.
    const guint timer = g_timeout_add_seconds(
        20,
        +[](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &expired);
    while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
    // Once fired, the timer has already removed itself, and its id must not be removed a second
    // time.
    if (!expired) g_source_remove(timer);
  }
};

// Used both in the page and for its hash. A policy hash covers the exact bytes between the script
// tags, so the two must not differ even by a space.
constexpr std::string_view inline_script = "window.inlineRan = true;";

std::string policy_hash(std::string_view text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  unsigned char encoded[64];
  // Base64 turns the 32 digest bytes into 44 characters plus a closing NUL, which fits the 64
  // bytes and ends the string built below.
  EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<char*>(encoded)) + "'";
}

// Each script sets a flag of its own on window, so a probe can tell which of the two ran.
void add_page(testing::FixtureBundle& fixture) {
  fixture.add("/index.html",
              "<!doctype html><html><head><title>t</title>"
              "<script type=\"module\" crossorigin src=\"/assets/app-00000000.js\"></script>"
              "<script>" +
                  std::string(inline_script) +
                  "</script>"
                  "</head><body><div id=\"root\"></div></body></html>");
  fixture.add("/assets/app-00000000.js", "window.moduleRan = true;");
}

TEST_F(AssetSchemeWebKit, page_scripts_run_and_an_inline_script_is_refused) {
  ZELTO_REQUIRE(gtk_ready, "a display (its test runs under Xvfb)");
  testing::FixtureBundle fixture;
  add_page(fixture);
  // No hashes for this page, so nothing in the policy covers its inline script.
  fixture.page_hashes("/index.html", {}, {});

  const auto probe = load_and_probe(
      fixture.table(), "/index.html?view=call",
      // A loaded machine may run the module a moment after the load has finished.
      "for (let i = 0; i < 200 && !window.moduleRan; ++i)"
      "  await new Promise(r => setTimeout(r, 25));"
      "return JSON.stringify({module: !!window.moduleRan, inline: !!window.inlineRan,"
      " secure: window.isSecureContext, origin: location.origin, query: location.search});");
  // Each default is the opposite of the expected value, so a key missing from the answer fails
  // too.
  EXPECT_EQ(probe.value("module", false), true) << probe.dump();
  EXPECT_EQ(probe.value("inline", true), false) << probe.dump();
  EXPECT_EQ(probe.value("secure", false), true) << probe.dump();
  EXPECT_EQ(probe.value("origin", ""), page_origin);
  EXPECT_EQ(probe.value("query", ""), "?view=call");
}

TEST_F(AssetSchemeWebKit, an_inline_script_runs_when_its_hash_is_listed_for_every_page) {
  ZELTO_REQUIRE(gtk_ready, "a display (its test runs under Xvfb)");
  testing::FixtureBundle fixture;
  add_page(fixture);
  fixture.every_page_script_hash(policy_hash(inline_script));

  // No polling here: a classic inline script runs while the page is parsed, before the load
  // finishes.
  const auto probe =
      load_and_probe(fixture.table(), "/", "return JSON.stringify({inline: !!window.inlineRan});");
  EXPECT_EQ(probe.value("inline", false), true) << probe.dump();
}

TEST_F(AssetSchemeWebKit, the_embedded_page_draws_into_root_under_its_policy) {
  ZELTO_REQUIRE(gtk_ready, "a display (its test runs under Xvfb)");
  // The path names no file, so this also covers a deep link getting the entry page. The probe
  // waits up to 500 times 10 ms, about 5 seconds, well inside the 20 seconds of spin.
  const auto probe = load_and_probe(
      web::embedded_table(), "/some/deep/link",
      // React draws after the load event; wait for it, bounded.
      "const root = document.getElementById('root');"
      "for (let i = 0; i < 500 && root.childElementCount === 0; ++i)"
      "  await new Promise(r => setTimeout(r, 10));"
      "return JSON.stringify({drawn: root.childElementCount > 0, title: document.title});");
  EXPECT_EQ(probe.value("drawn", false), true) << probe.dump();
  EXPECT_EQ(probe.value("title", ""), "Zelto");
}

}  // namespace
}  // namespace zelto::desktop
