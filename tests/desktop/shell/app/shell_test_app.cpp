// The real program with a test page in place of the bundle, for the window tests under Xvfb.
// The page reports each step through the "test_checkpoint" command; the answer is logged with
// whether the main window is visible at that moment, which the driver script reads.

#include <cstdlib>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/base/log.hpp"
#include "desktop/app/app.hpp"
#include "desktop/bundle/page_origin.hpp"

namespace {

using namespace zelto::desktop;

// The script's own progress is the evidence: a navigation that went through would replace the
// page, and the checkpoint after it would not come. The href sent along shows that the address has
// not moved either. Since each checkpoint is awaited, the steps reach the log in order; after the
// links are added, a report every 500 ms shows that the page is still there once they are clicked.
constexpr const char* test_page = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>shell test</title>
<style>body{background:#1d6fd8;color:#fff;font:40px sans-serif;margin:0}
a{position:absolute;left:0;width:600px;height:100px;background:#fff;color:#000}
#web{top:200px}#mail{top:400px}</style></head>
<body><h1>Zelto shell test page</h1>
<script>
const z = window.__zelto;
const checkpoint = (step, extra) => z.invoke("test_checkpoint", Object.assign({ step }, extra || {}));
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
(async () => {
  await checkpoint("loaded");
  // Held pages never call window_ready: only a second launch may show the window.
  if (location.search === "?hold") {
    await pause(300);
    await checkpoint("held");
    return;
  }
  // Leaving the bundle must be refused; the page carries on where it is.
  for (const target of ["qz://elsewhere.test/index.html", "file:///etc/hostname"]) {
    location.href = target;
    await pause(300);
    await checkpoint("after-navigation", { target, href: location.href });
  }
  // A script alone cannot send the desktop to a web address.
  location.href = "https://example.test/scripted";
  await pause(300);
  await checkpoint("after-scripted", { href: location.href });
  await z.invoke("window_ready");
  await checkpoint("ready");
  // Links for the driver to click: web and mail links open with the desktop's handler.
  document.body.insertAdjacentHTML("beforeend",
      '<a id="web" href="https://example.test/a?b=1">web link</a>' +
      '<a id="mail" href="mailto:someone@example.test">mail link</a>');
  await checkpoint("links");
  setInterval(() => checkpoint("still-here", { href: location.href }), 500);
})();
</script></body></html>)html";

// Answers every request for the scheme with the same page and ignores the path and query; the page
// itself reads "?hold" from its address.
void serve_test_page(WebKitURISchemeRequest* request, gpointer) {
  // The bytes are not copied, which is fine because test_page is a constant that lives as long as
  // the process. The length leaves out the terminating zero.
  auto* bytes = g_bytes_new_static(test_page, std::char_traits<char>::length(test_page));
  auto* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                   "text/html");
  // Both objects were created here with one reference each, released once they have been handed
  // on. The stream keeps its own reference to the bytes.
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// The application's own windows only: the tray adds toplevels of its own.
bool main_window_visible() {
  auto* app = GTK_APPLICATION(g_application_get_default());
  if (app == nullptr) return false;
  // The list belongs to the application and must not be freed here.
  for (GList* it = gtk_application_get_windows(app); it != nullptr; it = it->next) {
    auto* window = GTK_WINDOW(it->data);
    const char* title = gtk_window_get_title(window);
    // A window without a title gives null, which must not reach the std::string constructor.
    if (title != nullptr && std::string(title) == "Zelto" &&
        gtk_widget_get_visible(GTK_WIDGET(window))) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  AppOptions options;
  options.register_page_scheme = [](WebKitWebContext* context) {
    // The registration calls take a C string, so the scheme is first copied into a std::string
    // that ends in a zero.
    std::string scheme(page_scheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_test_page, nullptr,
                                           nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(context), scheme.c_str());
  };
  // Only the variable's presence counts, so even an empty value or "0" holds the page. The script
  // compares its query with exactly "?hold".
  if (std::getenv("ZELTO_TEST_HOLD") != nullptr) options.page_url = page_url("hold");
  options.extra_commands = [](Invocation& invocation, Reply& reply) {
    // Returning false without touching the reply leaves other commands, such as the page's
    // window_ready, to the program itself.
    if (invocation.name != "test_checkpoint") return false;
    // Most steps send no target or href; the default turns a missing one into an empty string, so
    // each log line has the same fields.
    auto step = invocation.args.value("step", std::string());
    auto target = invocation.args.value("target", std::string());
    auto href = invocation.args.value("href", std::string());
    // Logged before the reply goes out: the page waits for the answer, so it cannot move on and
    // change the window's visibility before this is recorded.
    zelto::core::log::info(
        "shell_test", "checkpoint",
        {{"step", step}, {"visible", main_window_visible()}, {"target", target}, {"href", href}});
    reply.ok(nullptr);
    return true;
  };
  desk_run(argc, argv, std::move(options));
}
