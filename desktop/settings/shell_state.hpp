#pragma once
// The shell's shared state: the general settings, the login item, whether this launch came
// from the login item and the unread mark.

#include <atomic>
#include <filesystem>
#include <memory>
#include <utility>

#include "desktop/settings/general_settings.hpp"
#include "desktop/settings/login_item.hpp"

namespace zelto::desktop {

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
  std::atomic<bool> unread{false};
};

}  // namespace zelto::desktop
