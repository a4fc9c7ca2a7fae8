#pragma once
// The cross-process half of the engine lock: "engine.lock" in the account root, opened for
// writing and held with an exclusive flock. The descriptor is opened close-on-exec: a program
// the client starts would otherwise keep the lock after the client let go of it, and every
// engine user on this root would wait for that program.

#include <filesystem>
#include <string>

namespace zelto::e2e {

inline constexpr std::string_view engine_lock_file_name = "engine.lock";

class EngineFileLock {
 public:
  enum class Outcome { locked, busy, failed };
  struct Attempt {
    Outcome outcome = Outcome::failed;
    std::string error;  // the I/O error's text when failed
  };

  // Holds nothing.
  EngineFileLock() = default;
  EngineFileLock(EngineFileLock&& other) noexcept;
  EngineFileLock& operator=(EngineFileLock&& other) noexcept;
  EngineFileLock(const EngineFileLock&) = delete;
  EngineFileLock& operator=(const EngineFileLock&) = delete;
  // Closing the descriptor releases the lock.
  ~EngineFileLock();

  bool held() const { return fd_ >= 0; }

  // Makes the root (with its parents) and the file (mode 0666 before the process mask) when
  // missing, and takes the lock without waiting. `busy`: another open of the file holds it, in
  // this process or another.
  Attempt try_take(const std::filesystem::path& account_root);

 private:
  void close();
  int fd_ = -1;
};

}  // namespace zelto::e2e
