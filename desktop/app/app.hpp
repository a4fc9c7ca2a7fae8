#pragma once
// The program's start-up and run: logging, the application context built on a thread of its
// own, the single-instance application, the main window and the run loop.

#include <functional>
#include <string>

#include "desktop/bridge/command_invocation.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace zelto::desktop {

// Only a separate test program changes these; the shipped program always serves the
// embedded bundle.
struct AppOptions {
  // Registers the page's scheme on the web context; empty: the embedded bundle.
  std::function<void(WebKitWebContext*)> register_page_scheme;
  // The address the main window loads; empty: the bundle's entry page.
  std::string page_url;
  // Asked first with every command; answers true when it took the call.
  std::function<bool(Invocation&, Reply&)> extra_commands;
  // The web view records from WebKit's mock microphone and camera, not the computer's.
  bool mock_capture_devices = false;
};

// Runs the program to its end and exits the process with its status. A second launch hands
// its arguments to the running instance and exits with status 0.
[[noreturn]] void desk_run(int argc, char** argv, AppOptions options = {});

}  // namespace zelto::desktop
