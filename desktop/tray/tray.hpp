#pragma once
// The tray icon in the desktop's status area and its menu (open, pause or resume
// notifications, quit), labelled in the signed-in person's language. The indicator library is
// loaded at run time; without it the program runs without a tray.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/tray/tray_menu_slots.hpp"

namespace zelto::core {
class Clock;
}

namespace zelto::desktop {

struct Shell;
class NotifyState;

inline constexpr std::string_view tray_id = "qz";

// What the icon and the menu do; every call arrives on the main thread.
struct TrayActions {
  std::function<void()> show_main;                  // left-button click on the icon
  std::function<void(std::string_view id)> chosen;  // a menu item: "open", "pause" or "quit"
};

// The shell's registry of tray icons: at most one icon, under `tray_id`. Main thread only,
// except `set_labels_from_any_thread`.
class TrayHost {
 public:
  explicit TrayHost(TrayActions actions);
  // As above, with the wall clock that decides whether a pause is still running; `clock`
  // outlives the host.
  TrayHost(TrayActions actions, const core::Clock& clock);
  ~TrayHost();
  TrayHost(const TrayHost&) = delete;
  TrayHost& operator=(const TrayHost&) = delete;

  // Builds the icon and its menu (replacing one already there), showing the shell's unread mark,
  // stores the items in the menu's slots, then relabels. A failure is logged "could not add the
  // tray icon" and leaves no icon.
  void build(const Shell& shell, const NotifyState* notify);
  // Removes the icon when there is one (the tray setting turned off).
  void remove();
  bool present() const;
  // The unread or the plain image; nothing when there is no icon. Failures are dropped.
  void set_unread_image(bool unread);
  // The three labels from the language flag and the pause state; items not built are skipped.
  void set_labels(const NotifyState* notify);
  // The image file the icon shows; empty when there is no icon.
  std::string icon_file() const;
  // The items of the menu built last; empty slots before the first build.
  TrayMenuSlots& menu_slots();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// `set_labels` carried out on the main thread; the caller does not wait. Safe from any thread.
void tray_set_labels_from_any_thread(std::weak_ptr<TrayHost> host,
                                     std::shared_ptr<const NotifyState> notify);

}  // namespace zelto::desktop
