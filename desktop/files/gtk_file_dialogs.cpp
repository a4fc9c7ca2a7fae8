/*
 * Each method builds a GtkFileChooserNative, moves the caller's callback into a heap-allocated
 * DialogCall, connects a response handler, shows the dialog and returns at once. The answer
 * arrives later from the GTK main loop: the handler takes back both the DialogCall and the
 * dialog's reference, collects the local paths and runs the callback. Multi-file dialogs answer
 * through `on_open_response`, single-file ones through `on_one_response`. The signal must be
 * connected before the dialog is shown, and the handler's callback type must match the DialogCall
 * it is given.
 */
#include "desktop/files/gtk_file_dialogs.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <utility>

#include "desktop/base/gobject_ptr.hpp"

namespace zelto::desktop {
namespace {

// Carries a callback through the signal's untyped data pointer. The method that shows the dialog
// allocates it and the response handler deletes it.
template <class Chosen>
struct DialogCall {
  Chosen chosen;
};

// Only local files count; other URIs of the answer are dropped.
std::vector<std::filesystem::path> chosen_local_paths(GtkFileChooser* chooser) {
  std::vector<std::filesystem::path> paths;
  // GTK hands over both the list and a reference to each file in it, so the holder has to release
  // the two together.
  const gobject_slist files(gtk_file_chooser_get_files(chooser));
  for (GSList* item = files.get(); item != nullptr; item = item->next) {
    const glib_string path(g_file_get_path(G_FILE(item->data)));
    if (path) paths.emplace_back(path.get());
  }
  return paths;
}

// Takes ownership of `data` first, so the callback is freed however the function ends. Any
// response other than accept leaves `paths` empty, which is how a cancel is reported. The dialog
// and the DialogCall both stay alive until the callback has returned.
void on_open_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<DialogCall<FileDialogs::PathsChosen>> call(
      static_cast<DialogCall<FileDialogs::PathsChosen>*>(data));
  // The reference the dialog was made with ends with its answer.
  const gobject_ptr<GtkNativeDialog> owned(dialog);
  std::vector<std::filesystem::path> paths;
  if (response == GTK_RESPONSE_ACCEPT) paths = chosen_local_paths(GTK_FILE_CHOOSER(dialog));
  call->chosen(std::move(paths));
}

// The one local path chosen, for the single-file dialogs.
void on_one_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<DialogCall<FileDialogs::PathChosen>> call(
      static_cast<DialogCall<FileDialogs::PathChosen>*>(data));
  const gobject_ptr<GtkNativeDialog> owned(dialog);
  std::optional<std::filesystem::path> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    auto paths = chosen_local_paths(GTK_FILE_CHOOSER(dialog));
    // An accepted answer without a local path is reported as nothing chosen, the same as a cancel.
    if (!paths.empty()) path = std::move(paths.front());
  }
  call->chosen(std::move(path));
}

// "*.png" as "*.[pP][nN][gG]": GTK's patterns match letter case as written.
std::string any_case_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Digits and other characters have no second case and go in unchanged: "mp4" becomes
    // "*.[mM][pP]4".
    if (!letter) {
      pattern += c;
      continue;
    }
    // Setting bit 0x20 turns an ASCII capital into its small letter ('P' 0x50 to 'p' 0x70) and
    // leaves a small one as it is. The letter test above is what makes this valid.
    const char lower = static_cast<char>(c | 0x20);
    pattern += {'[', lower, static_cast<char>(lower - 'a' + 'A'), ']'};
  }
  return pattern;
}

}  // namespace

void GtkFileDialogs::open_filtered_files(const std::string& window_label, const FileFilter& filter,
                                         PathsChosen chosen) {
  // The null labels give GTK's default button texts. The returned reference belongs to this code,
  // since GTK does not keep native dialogs alive by itself; it is held until the response handler
  // drops it.
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      nullptr, window_of_(window_label), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), TRUE);
  GtkFileFilter* named = gtk_file_filter_new();
  gtk_file_filter_set_name(named, filter.name.c_str());
  for (const std::string& extension : filter.extensions) {
    gtk_file_filter_add_pattern(named, any_case_pattern(extension).c_str());
  }
  // A new filter has a floating reference, which the chooser takes over here, so it is not
  // released separately.
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), named);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // On the heap because this method returns before the person has answered.
  auto* call = new DialogCall<PathsChosen>{std::move(chosen)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_open_response), call);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkFileDialogs::open_files(const std::string& window_label, PathsChosen chosen) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      nullptr, window_of_(window_label), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  auto* call = new DialogCall<PathsChosen>{std::move(chosen)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_open_response), call);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkFileDialogs::open_picture(const std::string& window_label, PathChosen chosen) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      nullptr, window_of_(window_label), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileFilter* pictures = gtk_file_filter_new();
  gtk_file_filter_set_name(pictures, "Pictures");
  // Patterns match letter case as written; names ending in .PNG are pictures too.
  for (const char* pattern :
       {"*.[jJ][pP][gG]", "*.[jJ][pP][eE][gG]", "*.[pP][nN][gG]", "*.[wW][eE][bB][pP]"}) {
    gtk_file_filter_add_pattern(pictures, pattern);
  }
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), pictures);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  auto* call = new DialogCall<PathChosen>{std::move(chosen)};
  // Must be the single-path handler: it casts the data back to a DialogCall of PathChosen, the
  // type allocated above.
  g_signal_connect(dialog, "response", G_CALLBACK(on_one_response), call);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkFileDialogs::save_file(const std::string& window_label, const SaveDialogRequest& request,
                               PathChosen chosen) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      nullptr, window_of_(window_label), GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // Without a start folder the choice of where to open is left to GTK.
  if (request.start_folder) {
    gtk_file_chooser_set_current_folder(chooser, request.start_folder->c_str());
  }
  // Sets the text of the name field, so the file need not exist yet.
  gtk_file_chooser_set_current_name(chooser, request.proposed_name.c_str());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  auto* call = new DialogCall<PathChosen>{std::move(chosen)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_one_response), call);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace zelto::desktop
