#pragma once
// The server's side of scheduled messages, on top of the chat model and the sending routes:
//   POST   v1/conversations/{id}/scheduled  as the sending routes answer it; the record is kept
//   GET    v1/conversations/{id}/scheduled  {"items":[...]}: the chat's records the caller made,
//                                           in the order they were made
//   PATCH  v1/scheduled/{id}                {"send_at"} or {"body"}: the changed record
//   DELETE v1/scheduled/{id}                204; the record is gone
//   POST   v1/scheduled/{id}/send           the chat's new message (next seq, the maker as its
//                                           sender); the record is gone
// A record that is not the caller's, or is gone, answers "scheduled.not_found"; one already sent
// "scheduled.already_sent"; a change to a held record "scheduled.hold_not_editable"; a change
// with neither key "scheduled.no_change". Each change stamps `updated_at` by the model's clock
// (or with the time a test set) and reaches the account's other sessions as
// "scheduled.updated" with the record as it then stands (status cancelled or sent for one gone);
// a message sent now is stamped as a posted one.
// Threads: handlers run on the server thread; the routes' own state is behind a mutex.

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/fake_server/account_frames.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/message_routes.hpp"
#include "tests/fake_server/scripted_answers.hpp"

namespace zelto::fake {

class ScheduledRoutes {
 public:
  // `frames`, when given, must outlive the routes.
  ScheduledRoutes(ChatModel& model, MessageRoutes& sending, const AccountFrames* frames = nullptr)
      : model_(model), sending_(sending), frames_(frames) {}

  // Keeps a record (a JSON object with at least "id" and "conversation_id") made by `owner`, as
  // it stands: on hold, failed or sent records included.
  void put(const std::string& owner, const std::string& record_json);
  // The `updated_at` of the next change.
  void set_next_updated_at(std::string time);
  // The next request of `method` to `path` (no leading "/") answers `response` instead.
  void fail_next(const std::string& method, const std::string& path, FakeResponse response);

  FakeResponse create(const CapturedRequest& request);    // segments[0]: chat
  FakeResponse list(const CapturedRequest& request);      // segments[0]: chat
  FakeResponse update(const CapturedRequest& request);    // segments[0]: scheduled id
  FakeResponse cancel(const CapturedRequest& request);    // segments[0]: scheduled id
  FakeResponse send_now(const CapturedRequest& request);  // segments[0]: scheduled id

 private:
  struct Kept {
    std::string owner;
    std::string record;  // JSON object text
  };
  // The viewer, or the refusal (a scripted one first) in `answer`.
  std::optional<std::string> admit(const CapturedRequest& request, FakeResponse& answer);
  // The caller holds the mutex for these two.
  std::vector<Kept>::iterator find_kept(const std::string& owner, const std::string& id);
  std::string next_time();
  void tell_other_sessions(const CapturedRequest& request, const std::string& owner,
                           const std::string& record);

  ChatModel& model_;
  MessageRoutes& sending_;
  const AccountFrames* frames_;
  std::mutex mutex_;
  std::vector<Kept> kept_;
  std::set<std::string> sent_;  // ids of records sent
  std::optional<std::string> next_updated_at_;
  ScriptedAnswers scripted_;
};

// `routes` must outlive the server's use of it. Install after the sending routes: it answers
// their POST of a scheduled message.
void install_scheduled_routes(FakeServer& server, ScheduledRoutes& routes);

}  // namespace zelto::fake
