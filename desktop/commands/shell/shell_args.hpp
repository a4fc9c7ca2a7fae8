/*
 * Gives shell and notification commands a C++ type each, carrying the command's name and its
 * arguments. Commands without arguments are aliases of `NoArgs` with the name as template
 * argument; the others are structs whose `fields()` ties an argument key to a member. Table rows
 * and handlers both select a command by naming its type.
 */
#pragma once
// The arguments of the shell's own commands and of the notification settings.

#include <string>
#include <string_view>

#include "desktop/commands/command_args.hpp"
#include "desktop/settings/general_settings.hpp"
#include "desktop/settings/notify_prefs.hpp"

namespace zelto::desktop {

using AppInfoArgs = NoArgs<"app_info">;
using LinksTakeArgs = NoArgs<"links_take">;
using NotifyPrefsArgs = NoArgs<"notify_prefs">;
using GeneralPrefsArgs = NoArgs<"general_prefs">;
using WindowReadyArgs = NoArgs<"window_ready">;
using ClipboardTextArgs = NoArgs<"clipboard_text">;

struct SetTrayUnreadArgs {
  static constexpr std::string_view command = "set_tray_unread";
  bool unread = false;
  // The command's table row spells this key too, as `flag("unread")`, so a rename has to change
  // both.
  auto fields() { return arg::fields(arg::required("unread", unread)); }
};

struct SetGeneralPrefsArgs {
  static constexpr std::string_view command = "set_general_prefs";
  GeneralPrefs prefs;
  auto fields() { return arg::fields(arg::required("prefs", prefs)); }
};

struct SetNotifyPrefsArgs {
  static constexpr std::string_view command = "set_notify_prefs";
  NotifyPrefs prefs;
  auto fields() { return arg::fields(arg::required("prefs", prefs)); }
};

struct PreviewSoundArgs {
  static constexpr std::string_view command = "preview_sound";
  std::string name;
  auto fields() { return arg::fields(arg::required("name", name)); }
};

}  // namespace zelto::desktop
