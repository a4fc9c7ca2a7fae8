/*
 * Holds a queue of answers for each "METHOD path" key; `add` appends and `take` removes from the
 * front, so each answer serves one request.
 */
#include "tests/fake_server/scripted_answers.hpp"

#include <utility>

namespace zelto::fake {

void ScriptedAnswers::add(const std::string& method, const std::string& path,
                          FakeResponse response) {
  std::lock_guard lock(mutex_);
  answers_[method + " " + path].push_back(std::move(response));
}

std::optional<FakeResponse> ScriptedAnswers::take(const CapturedRequest& request) {
  // Drops the leading "/" to match the keys of `add`; `substr(1)` on an empty path would throw.
  const std::string path =
      request.decoded_path.empty() ? std::string() : request.decoded_path.substr(1);
  std::lock_guard lock(mutex_);
  auto scripted = answers_.find(request.method + " " + path);
  // A used-up queue stays in the map, so empty counts as not scripted.
  if (scripted == answers_.end() || scripted->second.empty()) return std::nullopt;
  FakeResponse answer = std::move(scripted->second.front());
  scripted->second.pop_front();
  return answer;
}

}  // namespace zelto::fake
