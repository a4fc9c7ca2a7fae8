#pragma once
// Answers a test scripts for the next requests of a method and path, taken once each in order,
// for route files that answer their own failures.
// Threads: any thread; behind a mutex of its own.

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class ScriptedAnswers {
 public:
  // `path` as routed, without the leading "/".
  void add(const std::string& method, const std::string& path, FakeResponse response);
  // The first answer scripted for the request's method and decoded path, taken out.
  std::optional<FakeResponse> take(const CapturedRequest& request);

 private:
  std::mutex mutex_;
  std::map<std::string, std::deque<FakeResponse>> answers_;  // "METHOD path"
};

}  // namespace zelto::fake
