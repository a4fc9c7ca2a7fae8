#pragma once
// The program's log at every level, written into a file as a run with trace logging into a file
// would write it, so a test can read back everything the run logged. A process has one logger:
// the first use installs it, and the file goes when the process ends.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "core/base/log.hpp"

namespace zelto::testing_support {

class TraceLogFile {
 public:
  static TraceLogFile& get() {
    static TraceLogFile file;
    return file;
  }

  // False when some other logger was installed first: nothing is written here then.
  bool installed() const { return installed_; }
  const std::filesystem::path& path() const { return path_; }

  // Everything written so far.
  std::string text() const {
    const std::lock_guard lock(mutex_);
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  TraceLogFile()
      : path_(std::filesystem::temp_directory_path() /
              ("zelto-trace-" + std::to_string(::getpid()) + ".log")),
        out_(path_, std::ios::binary | std::ios::trunc) {
    core::LogConfig config;
    config.filter = core::LogFilter::parse("trace").value();
    config.colour = false;
    config.sink = [this](std::string_view line) {
      const std::lock_guard lock(mutex_);
      out_ << line;
      out_.flush();
    };
    installed_ = core::install_logger(std::move(config)).ok();
  }
  ~TraceLogFile() {
    out_.close();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

  std::filesystem::path path_;
  mutable std::mutex mutex_;
  std::ofstream out_;
  bool installed_ = false;
};

}  // namespace zelto::testing_support
