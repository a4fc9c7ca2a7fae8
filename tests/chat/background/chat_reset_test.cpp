// The reset after sign-out: which cache folders stay for which sign-in and stored session, and
// that the chat state, the typing queue and the page's presence marks are cleared whether or
// not the core has a file cache.

#include "core/chat/client/chat_reset.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "core/chat/client/typing_queue.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/task.hpp"
#include "tests/chat/background/background_fixture.hpp"

namespace zelto::chat {
namespace {

using namespace background_testing;
using core::session_testing::key_of;

// An account that is never the previous one, signed in or kept, so her folder shows what happens
// to bystanders.
const std::string carol_id = "ca401000-0000-4000-8000-000000000003";

class ChatReset : public BackgroundFixture {
 protected:
  void make_account_folders() {
    for (const std::string& id : {alice_id, bob_id, carol_id}) {
      fs::create_directories(cache_root() / id);
      // With a file inside, a folder goes only if its contents are removed too. The temporary
      // stream closes at the end of the statement.
      std::ofstream(cache_root() / id / "0f000000-0000-4000-8000-000000000001") << "file";
    }
  }
  std::set<std::string> folders_left() const {
    std::set<std::string> left;
    std::error_code ec;
    // With the error code, a cache root that cannot be opened gives an empty set instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(cache_root(), ec)) {
      left.insert(entry.path().filename().string());
    }
    return left;
  }
};

TEST_F(ChatReset, the_previous_accounts_files_stay_only_when_signed_in_or_kept) {
  // What the key store holds when the reset runs. signed_out_item is an item without token or user
  // that may still list kept accounts; none is no item at all.
  enum class Stored { signed_out_item, session_of_bob, none, unreadable };
  struct Case {
    std::string name;
    std::optional<std::string> previous;  // the chat state's account before the reset
    bool bob_signed_in;
    Stored stored;
    std::vector<std::string> kept;
    std::set<std::string> left;
  };
  // While someone is signed in, a session is stored or the store cannot be read, just the previous
  // account's folder may go, and it stays if that account is kept. With no session, the folders of
  // all accounts not kept go. So a switch from alice to bob leaves bob and carol, while a sign-out
  // that keeps alice leaves alice alone.
  const std::vector<Case> cases = {
      {"sign-out of alice, who is kept",
       alice_id,
       false,
       Stored::signed_out_item,
       {alice_id},
       {alice_id}},
      {"sign-out of alice, not kept", alice_id, false, Stored::signed_out_item, {}, {}},
      {"switch from alice to bob", alice_id, true, Stored::session_of_bob, {}, {bob_id, carol_id}},
      {"switch from alice, who is kept, to bob",
       alice_id,
       true,
       Stored::session_of_bob,
       {alice_id},
       {alice_id, bob_id, carol_id}},
      {"start with a session to restore",
       std::nullopt,
       false,
       Stored::session_of_bob,
       {},
       {alice_id, bob_id, carol_id}},
      {"start with no stored session", std::nullopt, false, Stored::none, {}, {}},
      {"a store that cannot be read", alice_id, false, Stored::unreadable, {}, {bob_id, carol_id}},
  };
  bool bob_now = false;
  for (const Case& c : cases) {
    // The sign-in carries over between cases and changes only where a case differs from the one
    // before. It is settled before the key store is filled, so the item set below is the one the
    // reset finds.
    if (c.bob_signed_in != bob_now) {
      if (c.bob_signed_in) {
        sign_in("bob");
      } else {
        sign_out();
      }
      bob_now = c.bob_signed_in;
    }
    make_account_folders();
    keychain->failing = c.stored == Stored::unreadable;
    if (c.stored == Stored::none) {
      keychain->item.reset();
    } else {
      core::SessionItem item;
      if (c.stored == Stored::session_of_bob) {
        item.token = base::SecretString("token of bob");
        item.user = uuid(bob_id);
        item.key = key_of(2);
      }
      for (const std::string& id : c.kept) item.kept.push_back({uuid(id), key_of(3)});
      keychain->item = std::move(item);
    }
    // Names the previous account directly, since no connection runs here to set it.
    state([&](ChatState& s) {
      s.me_id = c.previous ? std::optional<core::Uuid>(uuid(*c.previous)) : std::nullopt;
    });

    run(chat_reset_after_sign_out(*client));

    EXPECT_EQ(folders_left(), c.left) << c.name;
    // Turned off again so that the failure stays within its own case.
    keychain->failing = false;
  }
}

TEST_F(ChatReset, stops_what_the_account_left_running_and_clears_its_state_even_without_a_cache) {
  for (const bool with_cache : {true, false}) {
    // Builds its own client, because whether there is a file cache is decided by the
    // configuration.
    core::CoreConfig config;
    if (with_cache) config.file_cache = cache_root();
    config.upload_limits.max_file_bytes = 1'000'000;
    auto built = chat_client_new(std::move(config), session, sink);
    ASSERT_TRUE(built.ok());
    std::shared_ptr<CoreClient> reset_client = std::move(built->client);
    reset_client->chat().with([](ChatState& s) {
      s.me_id = uuid(alice_id);
      s.list.conversations[chat_id(1)] = row(chat_id(1), std::nullopt);
      s.timelines.hold(chat_id(1)).messages[1] = message(chat_id(1), 1);
      s.timelines.open(chat_id(1));
      s.online = true;
    });
    fs::create_directories(cache_root() / alice_id);
    const core::Uuid upload = uuid("0a000000-0000-4000-8000-000000000001");
    // Keeps the flag that the registry shares with a running upload, so the test can read it after
    // the entry is gone.
    auto cancelled = reset_client->running_uploads().add(upload);
    core::UploadLimits from_server;
    from_server.max_file_bytes = 5'000'000;
    // Differs from the configured 1,000,000, so the check below can tell a restored limit from one
    // left over from the server.
    reset_client->upload_limits().replace(from_server);
    // An upload task of a message in the outbox, asleep on a clock that never moves.
    auto never = std::make_shared<core::ManualClock>();
    auto unwound = std::make_shared<std::promise<void>>();
    auto upload_task =
        [](std::shared_ptr<core::ManualClock> clock,
           std::shared_ptr<std::promise<void>> done) -> boost::asio::awaitable<void> {
      // Its destructor fulfils the promise when the coroutine frame is torn down, which also
      // happens on cancellation. Since the clock stands still, the sleep cannot end by itself and
      // only the abort leads here.
      struct Unwound {
        std::shared_ptr<std::promise<void>> done;
        ~Unwound() { done->set_value(); }
      } guard{std::move(done)};
      co_await clock->sleep_until(clock->steady_now() + std::chrono::hours(1));
    };
    reset_client->chat().with([&](ChatState& s) {
      MessageUploads uploads;
      // The outbox owns the task handle, so clearing the outbox is what has to end the task.
      uploads.task.emplace(core::spawn_on(runtime.executor(), upload_task(never, unwound)));
      s.outbox.set_uploads(uuid("0b000000-0000-4000-8000-000000000001"), std::move(uploads));
    });
    auto [sender, receiver] = typing_queue_create(runtime.executor());
    // The sender moves into the slot and the test keeps the receiver, which gives nullopt only
    // once that sender has been dropped.
    run(reset_client->typing_sender_slot().install(std::move(sender)));
    sink->take();

    run(chat_reset_after_sign_out(*reset_client));

    EXPECT_TRUE(reset_client->chat().with([](const ChatState& s) {
      return !s.me_id && s.list.conversations.empty() && s.timelines.empty() &&
             !s.timelines.open_chat() && !s.online;
    })) << "with cache: "
        << with_cache;
    EXPECT_EQ(run(receiver.receive()), std::nullopt) << "the old typing queue is closed";
    EXPECT_TRUE(*cancelled) << "the running upload is told to stop";
    // Only a guard: an aborted task unwinds at once.
    EXPECT_EQ(unwound->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the upload task is aborted, not left running for the next account";
    EXPECT_FALSE(reset_client->running_uploads().contains(upload));
    EXPECT_EQ(reset_client->upload_limits().get().max_file_bytes, 1'000'000u)
        << "back to the configured limits";
    // Without a cache the client has no folder to look in, so alice's stays; with one it is
    // removed.
    EXPECT_EQ(fs::exists(cache_root() / alice_id), !with_cache)
        << "alice is neither signed in nor kept";
    EXPECT_EQ(sink->take(), std::vector<ClientEvent>{events::Online{}});

    // Everything is already empty here, so this shows that a reset can be repeated.
    run(chat_reset_after_sign_out(*reset_client));
    EXPECT_EQ(sink->take(), std::vector<ClientEvent>{events::Online{}})
        << "a second reset only tells the page again";
  }
}

}  // namespace
}  // namespace zelto::chat
