/*
 * Turns the drag signals of a web view into sink calls, for drags that offer a URI list. GTK hands
 * over dragged data asynchronously, so motion and drop set a flag in the shared DragState and ask
 * for the list; on_data then turns the answer into enter or drop, with the position saved last. A
 * leave in between clears the enter still owed, and an answer that finds no flag set is passed
 * over.
 */
#include "desktop/files/view_file_drag.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <utility>

#include "desktop/base/gobject_ptr.hpp"

namespace zelto::desktop {
namespace {

struct DragState {
  FileDragSink sink;
  bool entered = false;        // "enter" is owed or sent for the drag in progress
  bool enter_pending = false;  // its paths were asked for
  bool drop_pending = false;
  double x = 0;
  double y = 0;
};

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

bool carries_files(GdkDragContext* context) {
  for (GList* item = gdk_drag_context_list_targets(context); item != nullptr; item = item->next) {
    if (GDK_POINTER_TO_ATOM(item->data) == uri_list_atom()) return true;
  }
  return false;
}

std::vector<std::filesystem::path> local_paths(GtkSelectionData* data) {
  std::vector<std::filesystem::path> paths;
  const glib_strv uris(gtk_selection_data_get_uris(data));
  if (!uris) return paths;
  for (gchar** uri = uris.get(); *uri != nullptr; ++uri) {
    const glib_string path(g_filename_from_uri(*uri, nullptr, nullptr));
    if (path) paths.emplace_back(path.get());
  }
  return paths;
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer data) {
  if (!carries_files(context)) return FALSE;
  auto* state = static_cast<DragState*>(data);
  state->x = x;
  state->y = y;
  if (!state->entered) {
    state->entered = true;
    state->enter_pending = true;
    gtk_drag_get_data(widget, context, uri_list_atom(), time);
  } else if (!state->enter_pending) {
    // Sent once enter has gone out; before that the new position is just stored, and enter reports
    // it.
    state->sink.move(x, y);
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
  if (!carries_files(context)) return;
  auto* state = static_cast<DragState*>(data);
  // This handler runs before the view's own, so stopping here keeps the view from seeing a leave
  // for a drag it was never shown.
  g_signal_stop_emission_by_name(widget, "drag-leave");
  if (!state->entered) return;
  state->entered = false;
  state->enter_pending = false;
  state->sink.leave();
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                 gpointer data) {
  if (!carries_files(context)) return FALSE;
  auto* state = static_cast<DragState*>(data);
  state->x = x;
  state->y = y;
  state->drop_pending = true;
  gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
             guint, guint time, gpointer data) {
  auto* state = static_cast<DragState*>(data);
  if (!state->enter_pending && !state->drop_pending) return;
  if (gtk_selection_data_get_target(selection) != uri_list_atom()) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  auto paths = local_paths(selection);
  // One answer can serve both flags; enter then comes first and gets a copy of the paths, as the
  // drop below moves them away.
  if (state->enter_pending) {
    state->enter_pending = false;
    state->sink.enter(paths, state->x, state->y);
  }
  if (state->drop_pending) {
    state->drop_pending = false;
    state->entered = false;
    gtk_drag_finish(context, TRUE, FALSE, time);
    state->sink.drop(std::move(paths), state->x, state->y);
  }
}

}  // namespace

void install_view_file_drag(WebKitWebView* view, FileDragSink sink) {
  auto* state = new DragState{std::move(sink)};
  // The view owns the state and deletes it when it goes itself, so the raw pointers given to the
  // handlers below last as long as the view.
  g_object_set_data_full(G_OBJECT(view), "zelto-file-drag", state,
                         [](gpointer data) { delete static_cast<DragState*>(data); });
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), state);
}

}  // namespace zelto::desktop
