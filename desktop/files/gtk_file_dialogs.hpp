#pragma once
// The file dialogs as GTK 3 native dialogs, each attached to the window that asked.

#include <functional>
#include <string>

#include "desktop/files/file_dialogs.hpp"

typedef struct _GtkWindow GtkWindow;

namespace zelto::desktop {

class GtkFileDialogs final : public FileDialogs {
 public:
  // The window of a label, or null (the dialog then opens without a parent).
  using WindowOf = std::function<GtkWindow*(const std::string& label)>;

  explicit GtkFileDialogs(WindowOf window_of) : window_of_(std::move(window_of)) {}

  void open_files(const std::string& window_label, PathsChosen chosen) override;
  void open_filtered_files(const std::string& window_label, const FileFilter& filter,
                           PathsChosen chosen) override;
  void open_picture(const std::string& window_label, PathChosen chosen) override;
  void save_file(const std::string& window_label, const SaveDialogRequest& request,
                 PathChosen chosen) override;

 private:
  WindowOf window_of_;
};

}  // namespace zelto::desktop
