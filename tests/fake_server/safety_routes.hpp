#pragma once
// The server's side of the people features, on top of the chat model's users:
//   GET        v1/me/contacts            {"items":[{"user","source":"added","added_at"}]}
//   PUT|DELETE v1/me/contacts/{user}     204; an unknown user "user.not_found"
//   GET        v1/me/blocks              {"items":[{"user","blocked_at"}]}
//   PUT|DELETE v1/me/blocks/{user}       204; oneself "block.self"
//   POST       v1/conversations/{id}/request/accept|decline   204
//   GET        v1/people/lookup?q=       the user with that username, or "user.not_found"
//   POST       v1/reports                {"conversation_id",...}; 204, "report.target" without
//                                        a message or person; with "block":true the reported
//                                        person is blocked
// Lists keep the order of their changes. Tests can make one answer fail or hold it back.
// Threads: handlers run on the server thread; the routes' own state is behind a mutex.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class SafetyRoutes {
 public:
  explicit SafetyRoutes(ChatModel& model) : model_(model) {}

  // The next request of `method` to `path` (no leading "/") answers `response` instead.
  void fail_next(const std::string& method, const std::string& path, FakeResponse response);
  // `account` blocks `user`, as if it had asked.
  void add_block(const std::string& account, const std::string& user);
  // The next GET of `path` answers the list as it stands then, held back until `hold` is let go.
  void hold_next(const std::string& path, std::shared_ptr<FakeHold> hold);

  FakeResponse contacts(const CapturedRequest& request);
  FakeResponse change_contact(const CapturedRequest& request);  // segments[0]: user
  FakeResponse blocks(const CapturedRequest& request);
  FakeResponse change_block(const CapturedRequest& request);    // segments[0]: user
  FakeResponse answer_request(const CapturedRequest& request);  // segments: chat, answer
  FakeResponse lookup(const CapturedRequest& request);
  FakeResponse report(const CapturedRequest& request);

 private:
  struct Entry {
    std::string user_id;
    std::string at;
  };
  using Lists = std::map<std::string, std::vector<Entry>>;  // by account

  // The viewer, or the refusal (a scripted one first) in `answer`.
  std::optional<std::string> admit(const CapturedRequest& request, FakeResponse& answer);
  FakeResponse list_answer(const CapturedRequest& request, const Lists& lists, bool with_source);
  FakeResponse change(const CapturedRequest& request, Lists& lists, bool refuse_self);

  ChatModel& model_;
  std::mutex mutex_;
  Lists contacts_;
  Lists blocks_;
  std::map<std::string, std::deque<FakeResponse>> failures_;
  std::map<std::string, std::deque<std::shared_ptr<FakeHold>>> holds_;
  std::uint64_t clock_ = 0;
};

// `routes` must outlive the server's use of it.
void install_safety_routes(FakeServer& server, SafetyRoutes& routes);

}  // namespace zelto::fake
