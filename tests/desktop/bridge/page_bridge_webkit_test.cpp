// The bridge in a real web view under a private X server: commands, raw bytes, refused shell
// operations, events both ways and the origin rule.

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>
#include "support/private_x_server.hpp"
#include "support/required_tool.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop/base/folders.hpp"
#include "desktop/bridge/page_bridge.hpp"
#include "desktop/bundle/asset_scheme.hpp"
#include "desktop/bundle/page_origin.hpp"
#include "desktop/bundle/web_data.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

// The hub is given this as the origin it answers, and the main and call pages take their addresses
// from it.
constexpr const char* bundle_origin = "qz://localhost";

// A private Xvfb when no display is set, so the test runs the same from ctest and a shell. Only
// the web view tests pay for it; the server lives until the process ends.
class XServer {
 public:
  static bool ready() { return instance().ready_; }
  // What the test reports when there is no display.
  static std::string missing() {
    const XServer& server = instance();
    std::string what = "an X display (Xvfb)";
    // server_ is null when DISPLAY was already set, so a failed start of the private server and a
    // display that GTK cannot open are reported differently.
    if (server.server_ && !server.server_->started()) {
      what += ": " + server.server_->failure();
    } else if (!server.ready_) {
      const char* display = g_getenv("DISPLAY");
      what += ": GTK could not open the display " + std::string(display ? display : "");
    }
    return what;
  }

 private:
  static const XServer& instance() {
    static XServer server;
    return server;
  }
  // If the private server does not start, ready_ stays false and GTK is left uninitialised.
  XServer() {
    if (std::getenv("DISPLAY") == nullptr) {
      server_ = std::make_unique<testing_support::PrivateXServer>("1280x1024x24");
      if (!server_->started()) return;
    }
    // gtk_init_check returns false when the display cannot be opened, where gtk_init would end the
    // process and take the other tests with it.
    ready_ = gtk_init_check(nullptr, nullptr);
  }

  std::unique_ptr<testing_support::PrivateXServer> server_;
  bool ready_ = false;
};

// Iterates the main loop until `done` or a generous bound (a hang fails rather than blocks).
template <class Done>
bool spin_until(Done done) {
  bool expired = false;
  // The timer does more than set the flag: the loop below blocks until some source fires, so
  // without it a quiet main loop would never return to look at the bound.
  guint timer = g_timeout_add_seconds(
      20,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  // An expired timer has already removed itself through G_SOURCE_REMOVE. A pending one must go
  // before the return, because it points at the local flag.
  if (!expired) g_source_remove(timer);
  return !expired;
}

// Commands the dispatcher's stand-in saw, as "label:name".
std::vector<std::string> seen_commands;

// The dispatcher's stand-in: echoes, fails, answers later from another thread.
void test_dispatcher(Invocation invocation, Reply reply) {
  // Recorded before the answer and never cleared, so a test can still find a command that a page
  // sent while the suite was being set up.
  seen_commands.push_back(invocation.window_label + ":" + invocation.name);
  if (invocation.name == "window_ready") {
    reply.ok(nullptr);
  } else if (invocation.name == "echo") {
    reply.ok(json{{"args", invocation.args}, {"label", invocation.window_label}});
  } else if (invocation.name == "files_stage_bytes") {
    // The bytes go back as an array of numbers, so the page's 0, 255, 7 can be compared in JSON.
    // The headers are looked up in lower case whatever case the page used.
    json bytes = invocation.bytes ? json(*invocation.bytes) : json(nullptr);
    reply.ok(json{{"bytes", bytes},
                  {"name", invocation.headers["x-qz-name"]},
                  {"kind", invocation.headers["x-qz-kind"]}});
  } else if (invocation.name == "boom") {
    reply.fail(json{{"code", "network.offline"}, {"request_id", nullptr}});
  } else if (invocation.name == "later") {
    // Answers from outside the caller's thread and after this function has returned. The closure
    // owns the reply, so the detached thread refers to nothing on this stack, and it is mutable
    // because the reply is changed by answering.
    std::thread([reply = std::move(reply)]() mutable { reply.ok("from a task"); }).detach();
  } else if (invocation.name == "dropped") {
    // Released unanswered.
  } else {
    reply.fail(unknown_command_text(invocation.name));
  }
}

// The view is a child of the window, so destroying the window takes the view with it and both
// pointers are cleared together.
struct Window {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
};

// The windows, the hub and the web data are built once and shared by all tests of the suite, so
// titles, listeners and page globals set by one test are still there in the next. Four pages are
// open at once: main and call differ in label, foreign in origin, and bundle is the one loaded
// through the asset scheme.
class PageBridgeWebKit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!XServer::ready()) return;
    // The process id keeps test processes that run at the same time out of each other's folders.
    root_ = std::filesystem::temp_directory_path() / ("zelto-bridge-" + std::to_string(getpid()));
    folders_ = Folders{root_ / "config", root_ / "data", root_ / "cache"};
    web_data_ = std::make_unique<WebData>(folders_);
    BridgeOptions options{bundle_origin, "Zelto", "0.5.0", "duv.ed.oridera", {}, {}};
    hub_ = std::make_unique<BridgeHub>(options, test_dispatcher);
    register_asset_scheme(web_data_->context());
    main_ = open_window("main", std::string(bundle_origin) + "/index.html");
    call_ = open_window("call", std::string(bundle_origin) + "/index.html?view=call");
    // The address is only the base of an inline page, so the page gets a foreign origin without a
    // request to that host.
    foreign_ = open_window("main-foreign", "https://other.test/index.html");
    bundle_ = open_window("bundle", page_url(), /*html=*/false);
  }

  static void TearDownTestSuite() {
    // The windows go before the hub their views are attached to and the web data that made the
    // views. They are null when set-up stopped for want of a display.
    for (Window* w : {&main_, &call_, &foreign_, &bundle_}) {
      if (w->window) gtk_widget_destroy(w->window);
      *w = {};
    }
    hub_.reset();
    web_data_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Without a display SetUpTestSuite has returned early and the views are null, so this is checked
  // before each test body.
  void SetUp() override { ZELTO_REQUIRE(XServer::ready(), XServer::missing()); }

  // A small inline page with `uri` as its address, or (html false) `uri` itself.
  static Window open_window(const std::string& label, const std::string& uri, bool html = true) {
    Window w;
    w.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    w.view = web_data_->create_view();
    gtk_container_add(GTK_CONTAINER(w.window), GTK_WIDGET(w.view));
    // Attached before anything is loaded, so the bridge is already in place when the page's own
    // scripts start.
    EXPECT_TRUE(hub_->attach(w.view, label));
    gtk_widget_show_all(w.window);
    bool loaded = false;
    gulong id =
        g_signal_connect(w.view, "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                           // The signal fires for several stages of one load; only the finished
                           // stage counts.
                           if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                         }),
                         &loaded);
    if (html) {
      webkit_web_view_load_html(w.view, "<!doctype html><html><body>bridge</body></html>",
                                uri.c_str());
    } else {
      webkit_web_view_load_uri(w.view, uri.c_str());
    }
    EXPECT_TRUE(spin_until([&] { return loaded; }));
    // The handler holds a pointer to the local flag, so it must not outlive this call.
    g_signal_handler_disconnect(w.view, id);
    return w;
  }

  // Runs an async function body in the page and returns what it resolves with, as JSON.
  static json run(WebKitWebView* view, const std::string& body) {
    struct Outcome {
      bool done = false;
      std::string text;
    } outcome;
    // The text becomes the body of an async function, so it may use await and must return its
    // result. The answer arrives through the main loop, which is why spin_until has to run below.
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<Outcome*>(data);
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(source), result, &error);
          if (value) {
            // A result that JSON cannot express, such as undefined, gives no text here and is read
            // as null.
            char* text = jsc_value_to_json(value, 0);
            out->text = text ? text : "null";
            g_free(text);
            g_object_unref(value);
          } else {
            // An exception that the script did not catch comes back under its own key, so it
            // cannot be mistaken for the error that settle() reports.
            out->text = json{{"script_error", error ? error->message : "?"}}.dump();
            g_clear_error(&error);
          }
          out->done = true;
        },
        &outcome);
    EXPECT_TRUE(spin_until([&] { return outcome.done; }));
    // With exceptions off, unreadable text gives a discarded value instead of throwing out of the
    // test.
    return json::parse(outcome.text, nullptr, false);
  }

  // Wraps `expression` so a resolution and a rejection both come back as JSON.
  static std::string settle(const std::string& expression) {
    // For example, boom gives {"error": {"code": "network.offline", ...}} and later gives
    // {"value": "from a task"}. JSON drops a member that is undefined, so an expected {"value":
    // null} also shows that the promise resolved with null.
    return "try { return {value: await (" + expression + ")}; } catch (e) { return {error: e}; }";
  }

  static inline std::filesystem::path root_;
  static inline Folders folders_;
  static inline std::unique_ptr<WebData> web_data_;
  static inline std::unique_ptr<BridgeHub> hub_;
  static inline Window main_;
  static inline Window call_;
  static inline Window foreign_;
  static inline Window bundle_;
};

TEST_F(PageBridgeWebKit, the_bundle_page_reaches_the_bridge_under_its_security_policy) {
  auto ready = [] {
    return std::find(seen_commands.begin(), seen_commands.end(), "bundle:window_ready") !=
           seen_commands.end();
  };
  // A finished load does not mean that the page's first command has arrived, so the test waits for
  // it.
  EXPECT_TRUE(spin_until(ready));
  EXPECT_EQ(run(bundle_.view, settle(R"(window.__zelto.invoke("echo", {}))")),
            json({{"value", {{"args", json::object()}, {"label", "bundle"}}}}));
}

TEST_F(PageBridgeWebKit, commands_resolve_with_their_answer_or_reject_with_the_raw_error) {
  // An error keeps the form the command gave it, object or plain string, and percent-encoded
  // header values arrive still encoded.
  struct Case {
    const char* expression;
    json expected;
  } cases[] = {
      {R"(window.__zelto.invoke("echo", {conversationId: "c", extra: [1, 2]}))",
       {{"value", {{"args", {{"conversationId", "c"}, {"extra", {1, 2}}}}, {"label", "main"}}}}},
      {R"(window.__zelto.invoke("echo"))",
       {{"value", {{"args", json::object()}, {"label", "main"}}}}},
      {R"(window.__zelto.invoke("boom", {}))",
       {{"error", {{"code", "network.offline"}, {"request_id", nullptr}}}}},
      {R"(window.__zelto.invoke("chat_Send", {}))", {{"error", "Command chat_Send not found"}}},
      {R"(window.__zelto.invoke("later", {}))", {{"value", "from a task"}}},
      {R"(window.__zelto.invoke("dropped", {}))", {{"error", "Command dropped gave no answer"}}},
      {R"(window.__zelto.invoke("files_stage_bytes", new Uint8Array([0, 255, 7]),
           {headers: {"X-QZ-Name": "na%C3%AFve%20x.txt", "x-qz-kind": "file"}}))",
       {{"value", {{"bytes", {0, 255, 7}}, {"name", "na%C3%AFve%20x.txt"}, {"kind", "file"}}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(main_.view, settle(c.expression)), c.expected) << c.expression;
  }
}

TEST_F(PageBridgeWebKit, shell_operations_follow_the_window_grants) {
  EXPECT_EQ(run(main_.view, settle(R"(window.__zelto.window.setTitle("Zelto test"))")),
            json({{"value", nullptr}}));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(main_.window)), "Zelto test");
  EXPECT_EQ(run(main_.view, settle("window.__zelto.app.getVersion()")), json({{"value", "0.5.0"}}));

  // A known title beforehand lets the test show that the refused call changed nothing, not merely
  // that it reported an error.
  gtk_window_set_title(GTK_WINDOW(call_.window), "before");
  EXPECT_EQ(run(call_.view, settle(R"(window.__zelto.window.setTitle("changed"))")),
            json({{"error", "window:set_title not allowed in window call"}}));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(call_.window)), "before");
  for (const char* refused :
       {"window.__zelto.window.setFullscreen(true)", "window.__zelto.app.getVersion()",
        "window.__zelto.webview.setZoom(2)"}) {
    json answer = run(call_.view, settle(refused));
    EXPECT_TRUE(answer.contains("error") && answer["error"].is_string()) << refused << answer;
  }
  // The call window does hold this grant, so the refusals above come from the operations and not
  // from the window as a whole.
  EXPECT_EQ(run(call_.view, settle("window.__zelto.window.setFocus()")),
            json({{"value", nullptr}}));
}

TEST_F(PageBridgeWebKit, native_and_window_to_window_events_reach_listeners) {
  // Each run() is a function of its own, so the received events and the stop function are kept on
  // window for later calls. The returned true shows that both listeners were in place before the
  // first event is sent.
  ASSERT_EQ(run(main_.view, R"(
      window.__got = [];
      const stop = await window.__zelto.listen("qz://auth", (e) => window.__got.push(e.payload));
      window.__stop = stop;
      await window.__zelto.listen("qz://call-state", (e) => window.__got.push(e.payload));
      return true;)"),
            json(true));

  hub_->emit("qz://auth",
             RawJson::from_writer(R"({"kind":"signed_out","reason":"session_ended"})"));
  hub_->emit_to("call", "qz://auth", RawJson(json{{"kind", "not for main"}}));
  EXPECT_EQ(
      run(call_.view,
          settle(R"(window.__zelto.emitTo("main", "qz://call-state", {busy: true, callId: "k"}))")),
      json({{"value", nullptr}}));
  EXPECT_TRUE(
      spin_until([&] { return run(main_.view, "return window.__got.length;") == json(2); }));
  EXPECT_EQ(run(main_.view, "return window.__got;"),
            json::parse(
                R"([{"kind":"signed_out","reason":"session_ended"},{"busy":true,"callId":"k"}])"));

  // After unlisten the handler hears nothing more.
  run(main_.view, "window.__stop(); return null;");
  // The second event acts as a marker: it is sent later and still has a listener, so once the
  // third entry is there, the first event has had its chance to arrive.
  hub_->emit("qz://auth", RawJson::from_writer(R"({"kind":"signed_in"})"));
  hub_->emit("qz://call-state", RawJson(json{{"busy", false}}));
  EXPECT_TRUE(
      spin_until([&] { return run(main_.view, "return window.__got.length;") == json(3); }));
  EXPECT_EQ(run(main_.view, "return window.__got[2];"), json({{"busy", false}}));
}

TEST_F(PageBridgeWebKit, pages_of_other_origins_are_not_answered) {
  // Posts straight to the message handler instead of going through window.__zelto. The promise
  // still resolves, with an envelope whose ok is false, which is why the refusal sits under value.
  json answer = run(foreign_.view, R"(
      try {
        return {value: JSON.parse(await window.webkit.messageHandlers.zelto.postMessage(
            JSON.stringify({kind: "invoke", name: "echo", args: {}})))};
      } catch (e) { return {error: String(e)}; })");
  EXPECT_EQ(answer,
            json({{"value", {{"ok", false}, {"error", "this page may not call the shell"}}}}));
}

TEST_F(PageBridgeWebKit, local_file_urls_use_the_file_scheme) {
  // The slash is escaped as %2F, so the whole file path stays a single segment of the address.
  EXPECT_EQ(run(main_.view, R"(return window.__zelto.convertFileSrc("p/abc.1");)"),
            json("qz-file://localhost/p%2Fabc.1"));
}

}  // namespace
}  // namespace zelto::desktop
