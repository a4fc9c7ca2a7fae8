// The real program with a test page, and beside its window a small window of its own from
// which the driver script drags files (Xvfb has no file manager to drag from). The page logs
// every "qz://drag" event it receives through the "test_checkpoint" command.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/base/log.hpp"
#include "desktop/app/app.hpp"
#include "desktop/bundle/page_origin.hpp"

namespace {

using namespace zelto::desktop;

constexpr const char* test_page = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>drop test</title>
<style>body{background:#1d6fd8;margin:0;height:100vh}</style></head><body>
<script>
const z = window.__zelto;
const checkpoint = (step, extra) => z.invoke("test_checkpoint", Object.assign({ step }, extra || {}));
(async () => {
  await z.listen("qz://drag", (event) =>
      checkpoint("drag", { payload: JSON.stringify(event.payload) }));
  await z.invoke("window_ready");
  await z.invoke("test_drag_source");
  await checkpoint("ready");
})();
</script></body></html>)html";

void serve_test_page(WebKitURISchemeRequest* request, gpointer) {
  // The bytes point at test_page without a copy, which holds because the literal lives as long as
  // the program.
  auto* bytes = g_bytes_new_static(test_page, std::char_traits<char>::length(test_page));
  auto* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                   "text/html");
  // The request keeps its own reference to the stream, and the stream one to the bytes, so both
  // local references are dropped here.
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// The files named by ZELTO_TEST_DROP_FILES (separated by ":"), as URIs.
void give_files(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  std::vector<std::string> uris;
  std::stringstream files(std::getenv("ZELTO_TEST_DROP_FILES"));
  for (std::string file; std::getline(files, file, ':');) {
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    uris.emplace_back(uri);
    g_free(uri);
  }
  // The pointers are taken after uris is full, since a growing vector could move its strings. GTK
  // reads the list up to the null entry and copies the texts.
  std::vector<gchar*> list;
  for (auto& uri : uris) list.push_back(uri.data());
  list.push_back(nullptr);
  gtk_selection_data_set_uris(data, list.data());
}

void open_drag_source() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), area);
  // The target table starts empty. The URI targets are added by the next call, which needs the
  // drag source to be set already.
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_source_add_uri_targets(area);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(give_files), nullptr);
  gtk_widget_show_all(window);
}

}  // namespace

int main(int argc, char** argv) {
  AppOptions options;
  options.register_page_scheme = [](WebKitWebContext* context) {
    std::string scheme(page_scheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_test_page, nullptr,
                                           nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(context), scheme.c_str());
  };
  options.extra_commands = [](Invocation& invocation, Reply& reply) {
    if (invocation.name == "test_drag_source") {
      open_drag_source();
      reply.ok(nullptr);
      return true;
    }
    if (invocation.name != "test_checkpoint") return false;
    // A missing field is logged as an empty string, as happens with the payload of "ready".
    zelto::core::log::info("drop_test", "checkpoint",
                           {{"step", invocation.args.value("step", std::string())},
                            {"payload", invocation.args.value("payload", std::string())}});
    reply.ok(nullptr);
    return true;
  };
  desk_run(argc, argv, std::move(options));
}
