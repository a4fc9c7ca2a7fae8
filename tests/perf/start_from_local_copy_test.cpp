// What keeps the start benchmark's figure: at a start with a kept local copy the chat list goes
// to the page from the copy before anything is asked of the server. The live connection that
// the sign-in state starts restores the copy and then waits until the page has been handed the
// list (by its snapshot), a few seconds at most when no page asks; every request after that.

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <cstdio>
#include <future>
#include <variant>

#include "core/chat/list/chat_snapshot.hpp"
#include "core/chat/local_copy/local_copy_save.hpp"
#include "core/chat/realtime/realtime_prepare.hpp"
#include "tests/chat/localcopy/local_copy_fixture.hpp"

namespace zelto::chat {
namespace {

using namespace localcopy_testing;
using namespace std::chrono_literals;

const core::Uuid team = uuid("16fd2706-8baf-433b-82eb-8c7fada847da");
const core::Uuid duo = uuid("26fd2706-8baf-433b-82eb-8c7fada847db");

// The restored lists sent so far: one from each snapshot the page asked for; the restore itself
// sends none.
std::size_t lists_sent(const std::vector<ClientEvent>& events) {
  std::size_t lists = 0;
  for (const auto& list : events_of<events::Conversations>(events)) {
    if (list.items.size() == 2) ++lists;
  }
  return lists;
}

class StartFromLocalCopy : public LocalCopyFixture {
 protected:
  // A copy of two chats kept from the last run, and a new run restored from it.
  void SetUp() override {
    LocalCopyFixture::SetUp();
    sign_in();
    state([](ChatState& s) {
      s.list.conversations[team] = row(team.to_string(), "2026-12-01T10:00:00Z");
      s.list.conversations[duo] = row(duo.to_string(), "2026-12-02T10:00:00Z");
      s.timelines.hold(team) = timeline_of(team, 1, 4);
    });
    run(chat_save_local_copy(*client));
    restart();
    // The connection's first request is the confirmation of the restored record.
    server.route("GET", "v1/me", [this](const fake::CapturedRequest& request) {
      lists_before_request = lists_sent(sink->events());
      return auth.me(request);
    });
    server.clear();
  }

  // The connection's preparation, running until it has sent its first request.
  std::future<bool> prepare() {
    return asio::co_spawn(runtime.executor(), realtime_prepare_session(*client), asio::use_future);
  }

  std::atomic<std::size_t> lists_before_request{0};
};

TEST_F(StartFromLocalCopy, the_page_gets_the_restored_list_before_the_server_is_asked) {
  std::future<bool> preparing = prepare();
  ASSERT_TRUE(eventually([&] { return clock->sleepers() > 0; })) << "it waits for the page";
  EXPECT_TRUE(server.requests().empty());

  run(chat_snapshot(*client));
  ASSERT_EQ(preparing.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(preparing.get());
  EXPECT_FALSE(server.requests_to("GET", "/v1/me").empty());
  EXPECT_EQ(lists_before_request, 1u) << "the snapshot's list went out before the request, once";
  EXPECT_EQ(lists_sent(sink->events()), 1u);
}

TEST_F(StartFromLocalCopy, without_a_page_the_connection_goes_on_after_a_few_seconds) {
  std::future<bool> preparing = prepare();
  ASSERT_TRUE(eventually([&] { return clock->sleepers() > 0; }));
  clock->advance(2'999ms);
  EXPECT_EQ(clock->sleepers(), 1u) << "still waiting";
  EXPECT_TRUE(server.requests().empty());
  clock->advance(1ms);
  ASSERT_EQ(preparing.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(preparing.get());
  EXPECT_FALSE(server.requests_to("GET", "/v1/me").empty());
  EXPECT_EQ(lists_sent(sink->events()), 0u) << "nobody asked for the list";
}

TEST_F(StartFromLocalCopy, a_page_later_than_the_server_gets_the_list_as_it_is_then_once) {
  std::future<bool> preparing = prepare();
  ASSERT_TRUE(eventually([&] { return clock->sleepers() > 0; }));
  clock->advance(3s);
  ASSERT_EQ(preparing.wait_for(5s), std::future_status::ready);
  // The server's list differs from the kept one: a chat renamed since.
  core::ConversationSummary renamed = row(duo.to_string(), "2026-12-03T10:00:00Z");
  renamed.title = "renamed";
  state([&](ChatState& s) { s.list.conversations[duo] = renamed; });

  run(chat_snapshot(*client));
  const auto lists = events_of<events::Conversations>(sink->events());
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].items.size(), 2u);
  for (const auto& item : lists[0].items) {
    if (item.id == duo) {
      EXPECT_EQ(item, renamed) << "the server's row, not the kept one";
    }
  }
}

TEST_F(StartFromLocalCopy, a_page_that_had_the_list_first_holds_nothing_back) {
  // The page was quicker: its snapshot restored the copy and handed the list over.
  run(chat_snapshot(*client));
  ASSERT_EQ(lists_sent(sink->events()), 1u);
  std::future<bool> preparing = prepare();
  ASSERT_EQ(preparing.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(preparing.get());
  EXPECT_EQ(clock->sleepers(), 0u);
}

// A list longer than its head: the page is sent the head, then the whole list in its place, both
// before the server is asked anything.
class StartFromALongCopy : public LocalCopyFixture {
 protected:
  static constexpr int rows = 200;

  void SetUp() override {
    LocalCopyFixture::SetUp();
    sign_in();
    state([](ChatState& s) {
      for (int i = 0; i < rows; ++i) {
        char id[37];
        std::snprintf(id, sizeof id, "%08d-8baf-433b-82eb-8c7fada847da", i);
        char at[32];
        std::snprintf(at, sizeof at, "2026-12-10T10:%02d:%02dZ", i / 60, i % 60);
        s.list.conversations[uuid(id)] = row(id, std::string(at));
      }
    });
    run(chat_save_local_copy(*client));
    restart();
    server.route("GET", "v1/me", [this](const fake::CapturedRequest& request) {
      lists_before_request = events_of<events::Conversations>(sink->events()).size();
      return auth.me(request);
    });
    server.clear();
  }

  std::atomic<std::size_t> lists_before_request{0};
};

TEST_F(StartFromALongCopy, the_page_gets_the_head_then_the_whole_list_before_the_server_is_asked) {
  std::future<bool> preparing =
      asio::co_spawn(runtime.executor(), realtime_prepare_session(*client), asio::use_future);
  ASSERT_TRUE(eventually([&] { return clock->sleepers() > 0; }));
  run(chat_snapshot(*client));
  ASSERT_EQ(preparing.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(preparing.get());

  const auto lists = events_of<events::Conversations>(sink->events());
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].items.size(), core::snapshot_head_rows);
  EXPECT_EQ(lists[1].items.size(), static_cast<std::size_t>(rows));
  EXPECT_EQ(lists_before_request, 2u) << "the whole list went out before the first request";
}

}  // namespace
}  // namespace zelto::chat
