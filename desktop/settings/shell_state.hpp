#pragma once
// The shell's shared state: the general settings, the login item, whether this launch came
// from the login item, the tray menu's items and the unread mark.

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "desktop/settings/general_settings.hpp"
#include "desktop/settings/login_item.hpp"

typedef struct _GtkWidget GtkWidget;

namespace zelto::desktop {

// One tray menu item, replaced by each build of the tray. The slot holds a reference on the
// item while set; the lock is held only to take or store the pointer.
struct TrayItemSlot {
  std::mutex mutex;
  GtkWidget* item = nullptr;
};

struct Shell {
  Shell(std::filesystem::path settings_file, StoredGeneral stored, std::shared_ptr<LoginItem> login,
        bool started_at_login)
      : settings(std::move(settings_file), stored),
        login_item(std::move(login)),
        at_login(started_at_login) {}
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  GeneralSettings settings;
  // Never null; an item that could not be described answers every question with an error.
  std::shared_ptr<LoginItem> login_item;
  const bool at_login;
  TrayItemSlot open_item;
  TrayItemSlot pause_item;
  TrayItemSlot quit_item;
  std::atomic<bool> unread{false};
};

}  // namespace zelto::desktop
