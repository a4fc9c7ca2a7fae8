#pragma once
// An independent MLS member for the interop tests: the driver under peer/ run by node, asked one
// JSON request at a time over its standard input and answering one JSON line on its standard
// output (bytes as hex). The process lives as long as the object.

#include <nlohmann/json.hpp>

#include <sys/types.h>
#include <chrono>
#include <string>

namespace zelto::test {

class MlsPeer {
 public:
  // How long one answer may take before the request fails; node and the library start slowly on
  // a loaded machine, so it is generous.
  static constexpr std::chrono::seconds answer_timeout{30};

  MlsPeer();
  ~MlsPeer();
  MlsPeer(const MlsPeer&) = delete;
  MlsPeer& operator=(const MlsPeer&) = delete;

  // The driver's answer; an answer holding "error" is returned as it is, for the test to check.
  // Throws std::runtime_error if the driver ends, writes something that is not JSON, or does not
  // answer in time.
  nlohmann::json ask(const nlohmann::json& request);
  // As ask, but an error answer is thrown as well.
  nlohmann::json call(const nlohmann::json& request);

 private:
  std::string read_line();

  pid_t pid_ = -1;
  int to_peer_ = -1;
  int from_peer_ = -1;
  std::string pending_;  // what the driver wrote past the last line read
};

}  // namespace zelto::test
