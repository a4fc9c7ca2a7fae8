#pragma once
// The server's side of calls, on top of the chat model's sign-in:
//   POST v1/calls                        {"conversation_id","video"[,"group"]} -> CallJoined
//   POST v1/calls/{id}/join              no body, or {"group":true} -> CallJoined
//   POST v1/calls/{id}/leave|decline|ringing                        -> Call
//   POST v1/calls/{id}/participants/{user}/mute|remove              -> Call
//   GET  v1/conversations/{id}/call                                 -> {"call": Call or null}
// A call the routes made is kept by id; an unknown one answers 404 "call.not_found". The join
// ticket names `identity` and `epoch` as the test set them. Tests script the next answers of a
// method and path (the server's refusal codes, 401s) and read what was sent from the capture.
// Threads: handlers run on the server thread; the routes' own state is behind a mutex.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/scripted_answers.hpp"

namespace zelto::fake {

class CallRoutes {
 public:
  explicit CallRoutes(ChatModel& model) : model_(model) {}

  // The next request of `method` to `path` (no leading "/") answers `response` instead.
  void fail_next(const std::string& method, const std::string& path, FakeResponse response);
  // What the join tickets carry from now on.
  void set_ticket(std::string identity, std::int64_t epoch);
  // Another call of the server's, e.g. one this device was rung for; its id is answered.
  std::string add_call(const std::string& conversation_id, bool group,
                       const std::string& status = "ringing");
  // The call that GET v1/conversations/{id}/call answers for the chat; none: null.
  void set_live(const std::string& conversation_id, std::optional<std::string> call_id);
  // The id of a call the server answers for the start of this chat from now on, in place of a
  // new one (a fault of the server's).
  void answer_starts_with(std::string call_id);
  // The call's id as it is kept, for a test to check its state.
  std::optional<std::string> status_of(const std::string& call_id) const;

  FakeResponse start(const CapturedRequest& request);
  FakeResponse on_call(const CapturedRequest& request);    // segments: id, action
  FakeResponse on_member(const CapturedRequest& request);  // segments: id, user, action
  FakeResponse live(const CapturedRequest& request);       // segments[0]: chat

 private:
  struct Kept {
    std::string conversation_id;
    bool video = false;
    bool group = false;
    std::string status;
  };
  std::optional<std::string> admit(const CapturedRequest& request, FakeResponse& answer);
  std::string call_json(const std::string& id, const Kept& call) const;
  std::string joined_json(const std::string& id, const Kept& call) const;

  ChatModel& model_;
  ScriptedAnswers scripted_;
  mutable std::mutex mutex_;
  std::map<std::string, Kept> calls_;
  std::map<std::string, std::string> live_;  // chat -> call
  std::string identity_;
  std::int64_t epoch_ = 0;
  std::optional<std::string> forced_start_;
  std::uint64_t next_ = 1;
};

void install_call_routes(FakeServer& server, CallRoutes& routes);

}  // namespace zelto::fake
