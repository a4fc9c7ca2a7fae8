#pragma once
// The tray menu's items as its host keeps them between builds, so that a relabel reaches the
// items of the menu shown last. Each slot owns a reference on its item while set; its lock is
// held only to take or store the pointer.

#include <mutex>

#include "desktop/base/gobject_ptr.hpp"

typedef struct _GtkWidget GtkWidget;

namespace zelto::desktop {

struct TrayItemSlot {
  std::mutex mutex;
  gobject_ptr<GtkWidget> item;
};

struct TrayMenuSlots {
  TrayItemSlot open;
  TrayItemSlot pause;
  TrayItemSlot quit;
};

}  // namespace zelto::desktop
