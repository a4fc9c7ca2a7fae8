#pragma once
// A private Xvfb for a test program that was given no display. Its display is taken only from the
// server's own word: the number Xvfb writes on its -displayfd pipe once it accepts connections.
// A server that ends before that word (any failure while it starts, which many servers starting
// at once make likelier) is reaped and started again, and the reason of the last one is kept for
// the test to show. It never resets, as `session_xvfb` of display_session.sh does not: a server
// resets when its last client leaves, and a client connecting just then finds no display.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace zelto::testing_support {

class PrivateXServer {
 public:
  // Starts Xvfb with one screen of `screen` ("1280x1024x24") and sets DISPLAY to its display.
  explicit PrivateXServer(const char* screen) {
    for (int attempt = 0; attempt < max_attempts && !started_; ++attempt) start_once(screen);
  }
  ~PrivateXServer() { stop(); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool started() const { return started_; }
  // Why no server is running, for the test's message; empty once one is.
  const std::string& failure() const { return failure_; }

 private:
  static constexpr int max_attempts = 3;
  // Guards against a server that neither names a display nor ends; it never measures.
  static constexpr int word_timeout_ms = 60'000;

  void start_once(const char* screen) {
    int fds[2];
    if (pipe(fds) != 0) {
      failure_ = std::string("no pipe for Xvfb: ") + std::strerror(errno);
      return;
    }
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",     "-displayfd", fd.c_str(), "-nolisten", "tcp",
                          "-noreset", "-screen",    "0",        screen,      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int spawned =
        posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      pid_ = -1;
      close(fds[0]);
      failure_ = std::string("Xvfb could not be started: ") + std::strerror(spawned);
      return;
    }
    std::string word;
    const bool named = read_word(fds[0], word);
    close(fds[0]);
    if (named && !word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
      setenv("DISPLAY", (":" + word).c_str(), 1);
      started_ = true;
      failure_.clear();
      return;
    }
    if (named) failure_ = "Xvfb named no display number but \"" + word + "\"";
    stop();
  }

  // The line the server writes once it is ready, without its end; false when the server closed
  // the pipe first (it ended) or the guard ran out, with the reason in `failure_`.
  bool read_word(int fd, std::string& word) {
    for (;;) {
      pollfd ready{fd, POLLIN, 0};
      const int polled = poll(&ready, 1, word_timeout_ms);
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) {
        failure_ = "Xvfb named no display within 60 s";
        return false;
      }
      char c;
      const ssize_t got = read(fd, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        failure_ = "Xvfb ended before it named a display";
        return false;
      }
      if (c == '\n') return true;
      word += c;
    }
  }

  // Ends the server, if any, and reaps it, adding how it ended to a failure being reported.
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    if (!started_ && !failure_.empty()) {
      if (WIFEXITED(status)) {
        failure_ += " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
      } else if (WIFSIGNALED(status)) {
        failure_ += " (signal " + std::to_string(WTERMSIG(status)) + ")";
      }
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  bool started_ = false;
  std::string failure_;
};

}  // namespace zelto::testing_support
