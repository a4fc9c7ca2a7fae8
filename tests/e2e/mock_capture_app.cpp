// The real program, with its shipped page, whose web view records from WebKit's mock capture
// devices: a microphone that a test under Xvfb can record a voice note from.

#include <csignal>

#include "desktop/app/app.hpp"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  zelto::desktop::AppOptions options;
  options.mock_capture_devices = true;
  zelto::desktop::desk_run(argc, argv, std::move(options));
}
