#pragma once
// The server's side of threads, on top of the chat model's messages (a reply names its root in
// `thread_root_id`):
//   GET  v1/conversations/{id}/threads   cards of one chat's threads, newest reply first,
//   GET  v1/me/threads                   or of every chat the account sees; `cursor` (an offset
//                                        as text, empty: 0) and `unread_only=true`; {"items",
//                                        next_cursor,unread_threads}; a card {"root",
//                                        "last_replies" (the newest three, oldest first),
//                                        "unread","following","last_read_seq"}
//   GET  v1/messages/{root}/thread       `limit` (default 50, at most 100) and at most one of
//                                        around_seq, before_seq, after_seq; {"root","items",
//                                        has_more_before,has_more_after,following,last_read_seq,
//                                        "draft":null}
//   PUT  v1/messages/{root}/thread/follow  {"following"}; 204, then "thread.follow"
//   POST v1/messages/{root}/thread/read    {"seq"}; 204, then "thread.read"; the position only
//                                          rises
// Following flags and read positions are kept per account and root, in the chat model, which
// writes them into the roots' thread summaries; a thread page carries the account's draft in it. A
// root that the account cannot see, or a message that is itself a reply, answers
// "message.not_found"; a body that does not read "request.invalid". Each change reaches the
// account's other sessions as its frame. Tests can make one answer fail or hold it back. Threads:
// handlers run on the server thread; the routes' own state is behind a mutex.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/fake_server/account_frames.hpp"
#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/scripted_answers.hpp"

namespace zelto::fake {

class ThreadRoutes {
 public:
  // `frames`, when given, must outlive the routes.
  explicit ThreadRoutes(ChatModel& model, const AccountFrames* frames = nullptr)
      : model_(model), frames_(frames) {}

  // The next request of `method` to `path` (no leading "/") answers `response` instead.
  void fail_next(const std::string& method, const std::string& path, FakeResponse response);
  // The next GET of `path` answers as the model stands then, held back until `hold` is let go.
  void hold_next(const std::string& path, std::shared_ptr<FakeHold> hold);
  // Cards per page of the thread lists.
  void set_list_page_size(std::size_t size);

  FakeResponse chat_threads(const CapturedRequest& request);  // segments[0]: chat
  FakeResponse my_threads(const CapturedRequest& request);
  FakeResponse thread_page(const CapturedRequest& request);  // segments[0]: root
  FakeResponse follow(const CapturedRequest& request);       // segments[0]: root
  FakeResponse read(const CapturedRequest& request);         // segments[0]: root

  static constexpr std::uint32_t default_limit = 50;
  static constexpr std::uint32_t max_limit = 100;

 private:
  // The viewer, or the refusal (a scripted one first) in `answer`.
  std::optional<std::string> admit(const CapturedRequest& request, FakeResponse& answer);
  std::shared_ptr<FakeHold> take_hold(const CapturedRequest& request);
  FakeResponse list(const CapturedRequest& request, const std::optional<std::string>& chat_id);

  ChatModel& model_;
  const AccountFrames* frames_;
  std::mutex mutex_;
  std::size_t list_page_size_ = 20;
  ScriptedAnswers scripted_;
  std::map<std::string, std::deque<std::shared_ptr<FakeHold>>> holds_;
};

// `routes` must outlive the server's use of it.
void install_thread_routes(FakeServer& server, ThreadRoutes& routes);

}  // namespace zelto::fake
