#pragma once
// What the command handlers of the shell and the account reach: the shared state, the async
// runtime, the events to the page and the main window. Owned by the program; outlives every
// handler and task.

#include <functional>
#include <memory>
#include <string>

#include "core/runtime/main_thread.hpp"
#include "core/runtime/runtime.hpp"
#include "desktop/base/event_emit.hpp"
#include "desktop/registry/shared_states.hpp"

namespace zelto::desktop {

class FileDialogs;
class TrayHost;

struct ShellContext {
  SharedStates& states;
  core::Runtime& runtime;
  // Sends an event to every window; any thread.
  EventEmit emit;
  // Where work for the GUI loop goes; any thread, never waits.
  core::MainThread& main_thread;
  // Unminimise, show and focus the main window; main thread.
  std::function<void()> show_main;
  // Null when the program runs without a tray host (tests).
  std::shared_ptr<TrayHost> tray;
  // Runs the exit work and starts the program anew in place of this process, which then ends;
  // main thread. Empty where there is no program to restart (tests).
  std::function<void()> restart;
  // The desktop's file dialogs; null answers every dialog as cancelled.
  std::shared_ptr<FileDialogs> file_dialogs;
  // Whether the shell holds a window labelled "call"; any thread, never waits. Empty while the
  // program makes no call window.
  std::function<bool()> call_window_exists;
};

}  // namespace zelto::desktop
