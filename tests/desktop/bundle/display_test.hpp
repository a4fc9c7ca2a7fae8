#pragma once
// A test suite that needs a display: one private Xvfb for the suite, started only when no
// display is given, and GTK initialised on it (`gtk_ready` false when neither worked).

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace zelto::desktop::test {

class DisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::getenv("DISPLAY") == nullptr) start_x_server();
    gtk_ready = gtk_init_check(nullptr, nullptr);
  }
  static void TearDownTestSuite() {
    if (x_pid > 0) {
      kill(x_pid, SIGTERM);
      waitpid(x_pid, nullptr, 0);
      x_pid = -1;
    }
  }

  static void start_x_server() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int spawned =
        posix_spawnp(&x_pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string display;
    char c;
    while (spawned == 0 && read(fds[0], &c, 1) == 1 && c != '\n') display += c;
    close(fds[0]);
    if (spawned != 0) x_pid = -1;
    if (!display.empty()) setenv("DISPLAY", (":" + display).c_str(), 1);
  }

  static inline pid_t x_pid = -1;
  static inline bool gtk_ready = false;
};

}  // namespace zelto::desktop::test
