#pragma once
// An icon in the desktop's status area, through libayatana-appindicator3 opened at run time:
// the program does not depend on the library, and without it there is simply no icon.

#include <memory>
#include <string>

#include "core/base/error.hpp"
#include "desktop/base/gobject_ptr.hpp"

typedef struct _GtkMenu GtkMenu;
typedef struct _GtkWidget GtkWidget;

namespace zelto::desktop {

// One indicator, shown from creation until destruction. Main thread only.
class AppIndicator {
 public:
  // `icon_file` is the absolute path of the image; `menu` is what the indicator offers (it
  // takes its own reference). Fails with the reason when the library cannot be opened.
  static core::Result<std::unique_ptr<AppIndicator>, std::string> create(
      const std::string& id, const std::string& icon_file, const std::string& title, GtkMenu* menu);
  ~AppIndicator();
  AppIndicator(const AppIndicator&) = delete;
  AppIndicator& operator=(const AppIndicator&) = delete;

  void set_icon(const std::string& icon_file, const std::string& description);
  // The image file shown now.
  std::string icon() const;
  // The menu item that a secondary (middle-button) click on the icon activates.
  void set_secondary_target(GtkWidget* item);

  struct Api;
  // Only create() can make the key.
  class Key {
    friend class AppIndicator;
    Key() = default;
  };
  AppIndicator(Key, const Api& api, void* indicator) : api_(api), indicator_(indicator) {}

 private:
  const Api& api_;
  gobject_ptr<void> indicator_;
};

}  // namespace zelto::desktop
