// The real program with a test page in place of the bundle, for the call window under Xvfb. The
// main window's page opens the call window; the call window's page takes its payload, reports
// every event it hears, and answers the driver's close requests and minimise as a call view
// would. Each step is reported through "test_checkpoint", logged with the call window's state
// and X window, which the driver script reads.

#include <cstdlib>
#include <string>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/base/log.hpp"
#include "desktop/app/app.hpp"
#include "desktop/bundle/page_origin.hpp"

namespace {

using namespace zelto::desktop;

// Runs a fixed scene through two windows that load this one page; the query "?view=call" selects
// callView, anything else mainView. The main view starts a call, the call view takes the payload
// twice, goes mini and has the main view start again, which arrives as an open event. The second
// close request asks for show, whose expand event makes the main view wait until the window is
// gone and then join. The new call view sees kind "join", goes to ring mode and closes on the next
// request. The C++ side serves the page and logs the checkpoints.
constexpr const char* test_page = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>call window test</title>
<style>body{background:#1d6fd8;color:#fff;font:20px sans-serif;margin:0}
[data-view=call] body{background:#17181c}</style></head>
<body><p>call window test</p>
<script>
const z = window.__zelto;
const checkpoint = (step, extra) => z.invoke("test_checkpoint", Object.assign({ step }, extra || {}));
const text = (value) => JSON.stringify(value);
const chat = "0a000000-0000-4000-8000-0000000000a2";
const videoCall = {
  id: "0b000000-0000-4000-8000-0000000000a1", conversation_id: chat, video: true,
  started_by: "0c000000-0000-4000-8000-0000000000b1", status: "active",
  created_at: "2024-05-01T10:00:00Z", participants: [], group: false,
  max_participants: 2, joined_count: 1,
};

const callView = async () => {
  document.documentElement.dataset.view = "call";
  let taken = null;
  let closes = 0;
  const on = {
    "qz://call-open": async () => {
      await checkpoint("call-taken-after-open", { first: text(await z.invoke("call_window_take")) });
    },
    "qz://call-close": async () => {
      closes += 1;
      if (taken && taken.kind === "join") {
        await z.invoke("call_window_close");
      } else if (closes === 2) {
        await z.invoke("call_window_show");
      }
    },
    "qz://call-mini": async () => {
      await z.invoke("call_window_mode", { mode: "full", video: true });
      await checkpoint("call-full");
    },
    "qz://call-expand": async () => {
      await z.emitTo("main", "test-reopen", null);
      await z.invoke("call_window_close");
    },
  };
  for (const [name, act] of Object.entries(on)) {
    await z.listen(name, async (event) => {
      await checkpoint("call-event", { name, payload: text(event.payload) });
      await act();
    });
  }
  taken = await z.invoke("call_window_take");
  const second = await z.invoke("call_window_take");
  await checkpoint("call-taken", { first: text(taken), second: text(second) });
  if (taken && taken.kind === "join") {
    await z.invoke("call_window_mode", { mode: "ring", video: true });
    await checkpoint("call-ring");
    return;
  }
  await z.invoke("call_window_mode", { mode: "mini", video: false });
  await checkpoint("call-mini");
  // A second start from the main window while this window is open.
  await z.emitTo("main", "test-again", null);
};

const mainView = async () => {
  await z.listen("test-again", async () => {
    const answer = await z.invoke("call_window_start",
        { conversationId: chat, video: true, group: true, chat: { title: "Design" } });
    await checkpoint("main-started-again", { answer: text(answer) });
  });
  await z.listen("test-reopen", async () => {
    // The window goes when the GUI loop comes to it; the next opening must find it gone.
    await z.invoke("test_call_window_gone");
    const answer = await z.invoke("call_window_join", { call: videoCall });
    await checkpoint("main-joined", { answer: text(answer) });
  });
  await z.invoke("window_ready");
  const answer = await z.invoke("call_window_start", { conversationId: chat, video: false });
  await checkpoint("main-started", { answer: text(answer) });
};

(location.search === "?view=call" ? callView : mainView)().catch(
    (error) => checkpoint("page-error", { payload: String(error && error.message || text(error)) }));
</script></body></html>)html";

// Serves the same page for any address of the scheme; the query is left for the script to read.
// The bytes wrap the static array without a copy, which works because the array lives as long as
// the program.
void serve_test_page(WebKitURISchemeRequest* request, gpointer) {
  auto* bytes = g_bytes_new_static(test_page, std::char_traits<char>::length(test_page));
  auto* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                   "text/html");
  // WebKit holds its own reference to the stream, and the stream one to the bytes, so both local
  // references can be dropped before the page has been read.
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// The program's windows other than "main" (titled "Zelto"): the call window, untitled.
GtkWindow* call_window() {
  auto* app = GTK_APPLICATION(g_application_get_default());
  // There is no default application until one has been set or registered, and the caller then sees
  // the same answer as for no window.
  if (app == nullptr) return nullptr;
  for (GList* it = gtk_application_get_windows(app); it != nullptr; it = it->next) {
    auto* window = GTK_WINDOW(it->data);
    const char* title = gtk_window_get_title(window);
    // The null test has to come first, since a std::string cannot be built from a null pointer.
    // The first match is returned, so this fits a program with at most one window besides the main
    // one.
    if (title == nullptr || std::string(title) != "Zelto") return window;
  }
  return nullptr;
}

std::string call_window_state() {
  GtkWindow* window = call_window();
  if (window == nullptr) return "none";
  // This reads GTK's visible flag, so a window that is minimised or covered by another still
  // counts as "shown".
  return gtk_widget_get_visible(GTK_WIDGET(window)) ? "shown" : "hidden";
}

// Gives 0 both when there is no call window and when it has no GdkWindow yet, as before it is
// realised. The id call needs GDK's X11 backend, which the run under Xvfb provides.
unsigned long call_window_xid() {
  GtkWindow* window = call_window();
  GdkWindow* gdk_window = window != nullptr ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
  return gdk_window != nullptr ? gdk_x11_window_get_xid(gdk_window) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  AppOptions options;
  options.register_page_scheme = [](WebKitWebContext* context) {
    // The string owns a terminated copy of the scheme name, as both WebKit calls take a C string.
    std::string scheme(page_scheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_test_page, nullptr,
                                           nullptr);
    // WebKit treats pages of a custom scheme as insecure content unless the scheme is registered
    // as secure.
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(context), scheme.c_str());
  };
  // Returns true for the two test commands, which it answers itself, and false for other names,
  // leaving the reply untouched for whoever handles them.
  options.extra_commands = [](Invocation& invocation, Reply& reply) {
    // Answered once there is no call window: at once, or as the GUI loop destroys it.
    if (invocation.name == "test_call_window_gone") {
      GtkWindow* window = call_window();
      if (window == nullptr) {
        reply.ok(nullptr);
        return true;
      }
      // The signal owns the waiting reply: freed when the handler goes, answered or not.
      g_signal_connect_data(
          window, "destroy", G_CALLBACK(+[](Reply* gone) { gone->ok(nullptr); }),
          new Reply(std::move(reply)),
          +[](gpointer waiting, GClosure*) { delete static_cast<Reply*>(waiting); },
          G_CONNECT_SWAPPED);
      // The reply now lives in the heap object that the signal carries, so `reply` must not be
      // used after the connect. G_CONNECT_SWAPPED is what passes that object to the handler as its
      // first argument.
      return true;
    }
    if (invocation.name != "test_checkpoint") return false;
    // A key that a step did not send reads as an empty text, so each checkpoint sends just the
    // fields it has. A key holding something other than a string would throw, which is why the
    // page turns its values into text with JSON.stringify.
    auto text = [&](const char* key) { return invocation.args.value(key, std::string()); };
    // The state and X id are looked up as the checkpoint is handled, so they show the effect of
    // the commands that the page awaited before it.
    zelto::core::log::info("call_window_test", "checkpoint",
                           {{"step", text("step")},
                            {"from", invocation.window_label},
                            {"call", call_window_state()},
                            {"xid", std::to_string(call_window_xid())},
                            {"name", text("name")},
                            {"payload", text("payload")},
                            {"first", text("first")},
                            {"second", text("second")},
                            {"answer", text("answer")}});
    // The page awaits this answer, so its next step begins after the line has been logged.
    reply.ok(nullptr);
    return true;
  };
  // Both hooks have to be in place by now, because the options are moved away here.
  desk_run(argc, argv, std::move(options));
}
