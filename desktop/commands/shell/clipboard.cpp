#include "desktop/commands/shell/clipboard.hpp"

#include <memory>
#include <utility>

#include <gtk/gtk.h>

#include "desktop/base/gobject_ptr.hpp"

namespace zelto::desktop {
namespace {

using Box = std::unique_ptr<ClipboardTextDone>;

// GTK calls each of these exactly once per request, also when the owner never answers (after
// its own time-out), so the box is always reclaimed.
void on_text(GtkClipboard*, const gchar* text, gpointer data) {
  Box done(static_cast<ClipboardTextDone*>(data));
  if (text == nullptr) {
    (*done)(std::nullopt);
  } else {
    (*done)(std::string(text));
  }
}

void on_utf8(GtkClipboard* clipboard, GtkSelectionData* data, gpointer box) {
  // UTF8_STRING comes as the owner wrote it; GTK's plain text request prefers the "text/plain"
  // form, whose line ends it rewrites (CR LF becomes LF).
  glib_string text(reinterpret_cast<char*>(gtk_selection_data_get_text(data)));
  if (text != nullptr) {
    Box done(static_cast<ClipboardTextDone*>(box));
    std::string copy(text.get());
    text.reset();
    (*done)(std::move(copy));
    return;
  }
  // An owner without that form (older programs: STRING, COMPOUND_TEXT): GTK converts.
  gtk_clipboard_request_text(clipboard, on_text, box);
}

}  // namespace

void clipboard_request_text(ClipboardTextDone done) {
  GdkDisplay* display = gdk_display_get_default();
  GtkClipboard* clipboard = display != nullptr
                                ? gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD)
                                : nullptr;
  if (clipboard == nullptr) {
    done(std::nullopt);
    return;
  }
  auto box = std::make_unique<ClipboardTextDone>(std::move(done));
  gtk_clipboard_request_contents(clipboard, gdk_atom_intern_static_string("UTF8_STRING"), on_utf8,
                                 box.release());
}

}  // namespace zelto::desktop
