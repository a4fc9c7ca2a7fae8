#pragma once
// The timeline fixture signed in, with helpers that seed chat A as an earlier load would have
// left it.

#include <string>
#include <utility>

#include "tests/chat/timeline/timeline_fixture.hpp"

namespace zelto::chat::apply_testing {

using namespace timeline_testing;

inline const std::string list_path = "v1/conversations";

inline std::string history_path() { return "v1/conversations/" + chat_text + "/messages"; }

class ApplyTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    sign_in();
  }

  // Chat A listed and read up to `read`, with its newest messages 1..n loaded (none for n 0)
  // and message n as the row's last message. Earlier state of the chat is dropped.
  void seed(std::int64_t n, std::int64_t read, bool with_timeline = true) {
    state([&](ChatState& s) {
      core::ConversationSummary listed = row();
      listed.last_seq = n;
      listed.last_read_seq = read;
      listed.unread_count = n - read;
      if (n > 0) {
        listed.last_message = message(n);
        listed.last_message_at = listed.last_message->created_at;
      }
      s.list.conversations[chat_a] = listed;
      s.timelines.forget(chat_a);
      s.history.live_max_seq.erase(chat_a);
      s.outbox = {};
      if (!with_timeline) return;
      Timeline loaded;
      for (std::int64_t seq = 1; seq <= n; ++seq) loaded.messages.emplace(seq, message(seq));
      loaded.newest_seq = n;
      s.timelines.hold(chat_a) = loaded;
    });
    sink->take();
  }

  std::vector<std::string> list_requests() const {
    std::vector<std::string> queries;
    for (const auto& request : server.requests_to("GET", list_path))
      queries.push_back(request.query);
    return queries;
  }
};

}  // namespace zelto::chat::apply_testing
