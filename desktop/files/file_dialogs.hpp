#pragma once
// The desktop's file dialogs, as the file and photo commands use them. Every call is made on
// the main thread and answers once, on the main thread, when the person has chosen; a
// cancelled dialog answers nothing chosen. Tests answer with a stand-in.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelto::desktop {

// A named filter of the open dialog: the files whose names end in one of the extensions (no
// dot, lower case; matched in any letter case).
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct SaveDialogRequest {
  std::string proposed_name;
  std::optional<std::filesystem::path> start_folder;
};

class FileDialogs {
 public:
  using PathsChosen = std::function<void(std::vector<std::filesystem::path>)>;
  using PathChosen = std::function<void(std::optional<std::filesystem::path>)>;

  virtual ~FileDialogs() = default;

  // Existing files, several selectable; no title, filter or starting folder.
  virtual void open_files(const std::string& window_label, PathsChosen chosen) = 0;
  // Existing files, several selectable, under the one filter; no title or starting folder.
  virtual void open_filtered_files(const std::string& window_label, const FileFilter& filter,
                                   PathsChosen chosen) = 0;
  // One picture, under a "Pictures" filter of jpg, jpeg, png and webp.
  virtual void open_picture(const std::string& window_label, PathChosen chosen) = 0;
  // Where to save; asks before an existing file is replaced.
  virtual void save_file(const std::string& window_label, const SaveDialogRequest& request,
                         PathChosen chosen) = 0;
};

}  // namespace zelto::desktop
