#pragma once
// The local-file scheme's answer to one request, worked out on a runtime while the test's
// thread waits for it, and the value of one of its headers.

#include <future>
#include <string>
#include <string_view>
#include <utility>

#include "desktop/file_scheme/scheme_answer.hpp"

namespace zelto::desktop::testing_support {

inline FileAnswer answer_file_request(const SharedStates& states, core::Runtime& runtime,
                                      FileSchemeState& state, FileSchemeRequest request) {
  std::promise<FileAnswer> done;
  auto answer = done.get_future();
  auto run = [](const SharedStates& states, core::Runtime& runtime, FileSchemeState& state,
                FileSchemeRequest request,
                std::promise<FileAnswer> done) -> boost::asio::awaitable<void> {
    auto answering = files_scheme_answer(states, runtime, state, std::move(request));
    done.set_value(co_await std::move(answering));
  };
  runtime.spawn(run(states, runtime, state, std::move(request), std::move(done)));
  return answer.get();
}

// "(none)" when the answer has no such header.
inline std::string answer_header(const FileAnswer& answer, std::string_view name) {
  for (const auto& [key, value] : answer.headers) {
    if (key == name) return value;
  }
  return "(none)";
}

}  // namespace zelto::desktop::testing_support
