#pragma once
// The desktop side of notifications: the settings under their lock, the language of the
// notification and tray texts, and who is signed in. Shared by the commands, the tray and the
// sign-in watcher; every member is safe to use from any thread.

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

#include "core/base/uuid.hpp"
#include "desktop/settings/notify_prefs.hpp"

namespace zelto::desktop {

class NotifyState {
 public:
  NotifyState(std::filesystem::path file, NotifyPrefs prefs)
      : file_(std::move(file)), prefs_(std::move(prefs)) {}
  NotifyState(const NotifyState&) = delete;
  NotifyState& operator=(const NotifyState&) = delete;

  // "notifications.json" in the data folder.
  const std::filesystem::path& file() const { return file_; }

  NotifyPrefs prefs() const {
    std::lock_guard lock(settings_mutex_);
    return prefs_;
  }
  void set_prefs(NotifyPrefs prefs) {
    std::lock_guard lock(settings_mutex_);
    prefs_ = std::move(prefs);
  }

  std::optional<core::Uuid> signed_in() const {
    std::lock_guard lock(id_mutex_);
    return signed_in_;
  }
  void set_signed_in(std::optional<core::Uuid> user) {
    std::lock_guard lock(id_mutex_);
    signed_in_ = user;
  }

  // Arabic until the first signed-in person's record says otherwise; only the sign-in watcher
  // writes it.
  std::atomic<bool> arabic{true};

 private:
  std::filesystem::path file_;
  mutable std::mutex settings_mutex_;
  NotifyPrefs prefs_;
  mutable std::mutex id_mutex_;
  std::optional<core::Uuid> signed_in_;
};

}  // namespace zelto::desktop
