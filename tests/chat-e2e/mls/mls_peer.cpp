/*
 * Runs node with the driver script on two pipes and turns each request into one line written and
 * one line read back. The constructor spawns the process, ask writes a request and waits in
 * read_line, call adds the check for an error answer, and the destructor closes the pipes and
 * reaps the process. Answers are matched to requests by order alone, so one exchange has to finish
 * before the next begins.
 */
#include "chat-e2e/mls/mls_peer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace zelto::test {
namespace {

std::runtime_error failure(const std::string& what) {
  return std::runtime_error("MLS peer: " + what);
}

void write_all(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    // write may take only part of the text, or be interrupted by a signal before it takes any, so
    // the loop goes on from the bytes already written.
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw failure(std::string("cannot write a request: ") + std::strerror(errno));
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace

MlsPeer::MlsPeer() {
  // A driver that died must fail the request that writes to it, not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
  int input[2];
  int output[2];
  // O_CLOEXEC keeps these ends out of other drivers started later; a copy of input[1] in one of
  // them would hold this driver's input open after the destructor closes it.
  if (::pipe2(input, O_CLOEXEC) != 0) throw failure("cannot make a pipe");
  if (::pipe2(output, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    throw failure("cannot make a pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 makes copies without the close-on-exec flag, so of the four pipe ends only these two
  // reach node. Its standard error stays that of the test.
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  const std::string script = std::string(ZELTO_MLS_PEER_DIR) + "/peer.mjs";
  char* argv[] = {const_cast<char*>(ZELTO_NODE), const_cast<char*>(script.c_str()), nullptr};
  const int spawned = posix_spawn(&pid_, ZELTO_NODE, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  // With the driver's own ends closed on this side, its death shows as end of file when reading
  // and as EPIPE when writing.
  to_peer_ = input[1];
  from_peer_ = output[0];
  // posix_spawn returns the error number and need not set errno. No destructor runs after a throw
  // here, so the pipes are closed by hand.
  if (spawned != 0) {
    pid_ = -1;
    ::close(to_peer_);
    ::close(from_peer_);
    throw failure(std::string("cannot start node: ") + std::strerror(spawned));
  }
}

MlsPeer::~MlsPeer() {
  // The driver ends when its input closes; one that does not is ended.
  ::close(to_peer_);
  ::close(from_peer_);
  for (int waited_ms = 0; waited_ms < 5000; waited_ms += 10) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    ::usleep(10'000);
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

std::string MlsPeer::read_line() {
  const auto deadline = std::chrono::steady_clock::now() + answer_timeout;
  for (;;) {
    if (const auto end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    // The cast drops fractions, so less than a millisecond left counts as none.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      throw failure("no answer within " + std::to_string(answer_timeout.count()) + " seconds");
    }
    pollfd ready{from_peer_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0)
      throw failure(std::string("cannot wait for an answer: ") + std::strerror(errno));
    // Nothing came in time; the next turn finds the deadline passed and throws.
    if (polled == 0) continue;
    char buffer[65536];
    const ssize_t n = ::read(from_peer_, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw failure("the driver ended without answering (see its messages above)");
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

nlohmann::json MlsPeer::ask(const nlohmann::json& request) {
  write_all(to_peer_, request.dump() + "\n");
  const std::string line = read_line();
  // With false, bad JSON gives a discarded value, not a parse exception.
  auto answer = nlohmann::json::parse(line, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) throw failure("not an answer: " + line);
  return answer;
}

nlohmann::json MlsPeer::call(const nlohmann::json& request) {
  auto answer = ask(request);
  if (answer.contains("error")) {
    throw failure(request.value("op", "?") + " failed: " + answer["error"].get<std::string>());
  }
  return answer;
}

}  // namespace zelto::test
