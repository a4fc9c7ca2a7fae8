// A link's state between steps: queued frames reach the relay in the order they were sealed, a
// busy relay only delays them, the history silence ends a move strictly after its limit, and a
// sign-out drops both roles' sessions and the inbox hold, also while a step holds a slot.

#include <chrono>

#include "core/e2e/link_relay.hpp"
#include "core/e2e/link_session.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

class LinkSessionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    a1_ = &add_device(alice, device_a1);
    fake::KeyServiceLink made;
    made.new_device_id = device_a2;
    link_ = keys.add_link(alice, made);
  }

  core::CoreResult<bool> post(LinkFrameQueue& queue) {
    return run(e2e_link_post_queued(*api(), a1_->token, uuid(link_), queue));
  }
  std::string frames_path() const { return "v1/e2e/links/" + link_ + "/frames"; }

  TestDevice* a1_ = nullptr;
  std::string link_;
};

TEST_F(LinkSessionTest, queued_frames_go_in_order_and_a_busy_relay_only_delays_them) {
  LinkFrameQueue queue{{1}, {2}, {3}};
  keys.fail_next("POST", frames_path(), {fake::KeyServiceFault::status, 409, "e2e.link_busy"});
  auto busy = post(queue);
  ASSERT_TRUE(busy.ok()) << core::err_code(busy.error());
  EXPECT_FALSE(*busy);
  EXPECT_EQ(queue, (LinkFrameQueue{{1}, {2}, {3}}));

  auto second = post(queue);
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(*second);
  EXPECT_TRUE(queue.empty());
  // The relay hands each device only the other side's frames: the new device reads them.
  const TestDevice& a2 = add_device(alice, device_a2);
  auto fetched = run(api_e2e_link_frames(*api(), a2.token, uuid(link_), 0));
  ASSERT_TRUE(fetched.ok()) << core::err_code(fetched.error());
  std::vector<crypto::Bytes> relayed;
  for (const LinkFrame& frame : fetched->items) {
    relayed.push_back(frame.blob);
  }
  EXPECT_EQ(relayed, (std::vector<crypto::Bytes>{{1}, {2}, {3}}));

  const auto posts = server.requests_to("POST", "/" + frames_path()).size();
  auto empty = post(queue);
  ASSERT_TRUE(empty.ok());
  EXPECT_FALSE(*empty);
  EXPECT_EQ(server.requests_to("POST", "/" + frames_path()).size(), posts);
}

TEST_F(LinkSessionTest, another_refusal_is_answered_with_the_queue_unchanged) {
  LinkFrameQueue queue{{1}, {2}};
  keys.fail_next("POST", frames_path(), {fake::KeyServiceFault::status, 404, "e2e.link_not_found"});
  auto refused = post(queue);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "e2e.link_not_found");
  EXPECT_EQ(queue, (LinkFrameQueue{{1}, {2}}));
}

TEST_F(LinkSessionTest, the_history_silence_ends_a_move_only_after_its_limit) {
  const auto start = clock->steady_now();
  EXPECT_EQ(link_silence_phase(*clock, start + 1s), LinkPhase::moving);  // a clock behind
  clock->advance(180s);
  EXPECT_EQ(link_silence_phase(*clock, start), LinkPhase::moving);
  clock->advance(1ns);
  EXPECT_EQ(link_silence_phase(*clock, start), LinkPhase::partial);
}

TEST_F(LinkSessionTest, phases_are_written_as_the_page_reads_them) {
  const std::vector<std::pair<LinkPhase, std::string_view>> names{
      {LinkPhase::waiting, "waiting"}, {LinkPhase::confirmed, "confirmed"},
      {LinkPhase::joining, "joining"}, {LinkPhase::joined, "joined"},
      {LinkPhase::moving, "moving"},   {LinkPhase::done, "done"},
      {LinkPhase::partial, "partial"}, {LinkPhase::wrong_code, "wrong_code"},
      {LinkPhase::ended, "ended"}};
  for (const auto& [phase, name] : names) EXPECT_EQ(link_phase_name(phase), name);
}

TEST_F(LinkSessionTest, the_inbox_hold_lasts_a_minute_from_the_last_step) {
  E2eEngine& engine = *a1_->engine;
  auto hold = [&engine] {
    return engine.inbox_hold_until.with(
        [](std::optional<core::Clock::steady_time>& until) { return until; });
  };
  link_hold_set(engine, true);
  ASSERT_TRUE(hold());
  EXPECT_EQ(*hold(), clock->steady_now() + 60s);
  link_hold_set(engine, false);
  EXPECT_FALSE(hold());
}

TEST_F(LinkSessionTest, a_sign_out_drops_both_sessions_the_hold_and_the_progress) {
  E2eEngine& engine = *a1_->engine;
  run([](E2eEngine& engine) -> boost::asio::awaitable<void> {
    auto held = co_await engine.old_link.lock();
    held.session().emplace().link_id = uuid("11111111-0000-4000-8000-000000000001");
  }(engine));
  link_progress_set(engine, 3, 9);
  link_hold_set(engine, true);

  // The new device's slot is held by a step while the sign-out runs: the session that step
  // leaves behind is dropped by whoever holds the slot next.
  run([](E2eEngine& engine) -> boost::asio::awaitable<void> {
    auto held = co_await engine.new_link.lock();
    held.session().emplace().has_key = true;
    engine.forget();
  }(engine));

  EXPECT_FALSE(run([](E2eEngine& engine) -> boost::asio::awaitable<bool> {
    auto held = co_await engine.new_link.lock();
    co_return held.session().has_value();
  }(engine)));
  EXPECT_FALSE(run([](E2eEngine& engine) -> boost::asio::awaitable<bool> {
    auto held = co_await engine.old_link.lock();
    co_return held.session().has_value();
  }(engine)));
  const auto progress = engine.link_progress.with([](LinkProgress& p) { return p; });
  EXPECT_EQ(progress.done, 0u);
  EXPECT_EQ(progress.total, 0u);
  EXPECT_FALSE(engine.inbox_hold_until.with(
      [](std::optional<core::Clock::steady_time>& until) { return until.has_value(); }));
}

}  // namespace
}  // namespace zelto::e2e
