// The call commands through the dispatcher, against the fake server's call routes, with a
// stand-in for the chat's encryption port that answers scripted keys: what each command sends,
// how often, what the page receives, and what stays of the current call.

#include "desktop/commands/calls/call_commands.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/chat/calls/call_media_keys.hpp"
#include "core/chat/client/core_client.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/desktop/call_window/fake_call_window_shell.hpp"
#include "tests/fake_server/call_routes.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using nlohmann::json;
using testing_support::Answer;

const std::string chat_id = "c4a70000-0000-4000-8000-0000000000c1";
const std::string device_id = "dddddddd-0000-4000-8000-0000000000d1";
// User id, colon, device id: the form in which both the ticket and the derived keys name this
// device. Tests that want a mismatch change the device half.
const std::string own_identity = alice_id + ":" + device_id;

// Lets a test pass an id in capitals and then look for the lower-case form in the request. The
// cast to unsigned char is needed because toupper is undefined for negative char values.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The chat's encryption as the calls see it: keys of a scripted epoch (none: no group here),
// counted syncs and encryption starts.
class ScriptedKeys final : public chat::NoE2e {
 public:
  // The answers of the next derivations, in order; afterwards `epoch` answers.
  void script(std::vector<std::optional<std::uint64_t>> answers) {
    // Pairs with the lock in call_keys, which runs inside the client's coroutines and not in the
    // test body.
    std::lock_guard lock(mutex_);
    answers_.assign(answers.begin(), answers.end());
  }
  // Takes effect once the scripted answers are used up; nullopt makes the later derivations answer
  // that there are no keys.
  void set_epoch(std::optional<std::uint64_t> epoch) {
    std::lock_guard lock(mutex_);
    epoch_ = epoch;
  }
  // The code stays in force for each later encryption start until it is replaced, unlike the
  // scripted answers, which are used up one by one.
  void fail_start(std::string code) { start_failure_ = std::move(code); }

  boost::asio::awaitable<void> sync(chat::CoreClient&) override {
    ++syncs;
    co_return;
  }
  boost::asio::awaitable<core::CoreResult<void>> start_encryption(chat::CoreClient&,
                                                                  chat::Uuid) override {
    // Counted before the failure is looked at, so a refused start shows up in starts too.
    ++starts;
    if (!start_failure_.empty()) co_return core::fail(core::err_from_code(start_failure_));
    co_return core::CoreResult<void>{};
  }
  // Derives keys for whatever epoch is next in the script and counts the attempt even when it
  // yields none. The call id is copied into the keys, so a test can check that they belong to the
  // call just started.
  boost::asio::awaitable<core::CoreResult<std::optional<chat::OwnCallKeys>>> call_keys(
      chat::CoreClient&, chat::Uuid, chat::Uuid call_id) override {
    ++derivations;
    std::optional<std::uint64_t> epoch;
    {
      // The lock covers just the choice of epoch; the keys are then built from the local copy. A
      // nullopt in the queue is consumed like any other answer and means no keys this time.
      std::lock_guard lock(mutex_);
      if (answers_.empty()) {
        epoch = epoch_;
      } else {
        epoch = answers_.front();
        answers_.pop_front();
      }
    }
    if (!epoch) co_return std::optional<chat::OwnCallKeys>();
    chat::OwnCallKeys own;
    own.own_identity = own_identity;
    own.keys.call_id = call_id;
    own.keys.epoch = *epoch;
    // The index wraps at 16: epoch 5 gives 5, 15 gives 15, 16 gives 0 and 17 gives 1. Several
    // tests below check these very values.
    own.keys.key_index = static_cast<std::uint8_t>(*epoch % 16);
    own.keys.keys.push_back(core::CallKeyEntry{own_identity, {}});
    // The 32 bytes all repeat the low byte of the epoch, so neighbouring epochs get different
    // keys.
    own.keys.keys.back().key.assign(32, static_cast<std::uint8_t>(*epoch));
    co_return std::optional<chat::OwnCallKeys>(std::move(own));
  }

  // Atomic because the client's coroutines raise the counters while the test body reads them. They
  // run for the whole test, so a test with several steps compares against an earlier reading.
  std::atomic<int> syncs{0};
  std::atomic<int> starts{0};
  std::atomic<int> derivations{0};

 private:
  std::mutex mutex_;
  std::deque<std::optional<std::uint64_t>> answers_;
  // Equal to the ticket epoch that SetUp scripts, so by default the first derivation is new enough
  // and a start needs no sync.
  std::optional<std::uint64_t> epoch_ = 5;
  std::string start_failure_;
};

// Runs the commands of a signed-in client against the scripted call routes and scripted keys. The
// test keeps its own pointer to the keys, so it can change their answers while the client is
// running.
class CallCommands : public testing_support::SignedInClientTest {
 protected:
  CallCommands() : SignedInClientTest("zelto-call-cmds") {}

  // The routes and the ticket are in place before the client starts, and the port is swapped in
  // while the client is being built, so the client has the scripted keys from its beginning.
  void SetUp() override {
    fake::install_call_routes(server_, routes_);
    routes_.set_ticket(own_identity, 5);
    start_client([this](chat::ChatPorts& ports) { ports.e2e = keys_; });
  }

  // Counts over the whole test so far, not since the last check. Tests that make several calls to
  // one path subtract an earlier count.
  std::size_t sent(const std::string& method, const std::string& path) {
    return server_.requests_to(method, path).size();
  }
  // The tests rely on the bodies being in the order sent: back() is the latest, and a whole-list
  // comparison also proves that nothing else was posted.
  std::vector<std::string> bodies(const std::string& method, const std::string& path) {
    std::vector<std::string> out;
    for (const auto& request : server_.requests_to(method, path)) out.push_back(request.body);
    return out;
  }
  std::optional<chat::CurrentCall> current() { return client_->calls().current(); }
  // Puts a call in place without any request, at epoch 5 and with no device id. Both ids must
  // parse, since the results are dereferenced unchecked.
  void make_current(const std::string& call) {
    client_->calls().set_current(
        {*chat::Uuid::parse(call), *chat::Uuid::parse(chat_id), 5, std::nullopt});
  }
  // Answers an empty string when there is no code, so comparing a success with an expected code
  // fails the check instead of throwing.
  static std::string code_of(const Answer& answer) {
    return answer.value.is_object() && answer.value.contains("code")
               ? answer.value["code"].get<std::string>()
               : "";
  }
  // Starts with a slash, as recorded requests do. The paths given to fail_next are written without
  // it, so this result cannot be passed there as it stands.
  std::string call_path(const std::string& call, const std::string& action) {
    return "/v1/calls/" + call + "/" + action;
  }

  fake::CallRoutes routes_{chats_};
  std::shared_ptr<ScriptedKeys> keys_ = std::make_shared<ScriptedKeys>();
};

TEST_F(CallCommands, a_start_answers_the_call_its_ticket_and_keys_and_becomes_the_current_call) {
  // The id goes in as capitals and the expected body holds it in lower case, so the command has to
  // normalise it before sending.
  auto answer = shell_->call("call_start", {{"conversationId", upper(chat_id)}, {"video", true}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(bodies("POST", "/v1/calls"),
            std::vector<std::string>{R"({"conversation_id":")" + chat_id + R"(","video":true})"});
  const json& view = answer.value;
  EXPECT_EQ(view.size(), 5u);  // call, url, token, identity, keys: the order is the writer's
  EXPECT_EQ(view["url"], "wss://media.test/room");
  EXPECT_EQ(view["identity"], own_identity);
  const std::string call = view["call"]["id"];
  EXPECT_EQ(view["token"], "room-token-" + call);
  EXPECT_EQ(view["keys"]["call_id"], call);
  EXPECT_EQ(view["keys"]["epoch"], 5);
  EXPECT_EQ(view["keys"]["key_index"], 5);
  EXPECT_EQ(keys_->syncs.load(), 0) << "keys as new as the server's need no sync";

  const auto held = current();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->call_id.to_string(), call);
  EXPECT_EQ(held->conversation_id.to_string(), chat_id);
  EXPECT_EQ(held->epoch, 5u);
  // The device is the part of own_identity after the colon; the call made current must carry it on
  // its own.
  EXPECT_EQ(held->device_id, chat::Uuid::parse(device_id));

  // A group start always sends "group":true.
  ASSERT_TRUE(shell_->call("call_start_group", {{"conversationId", chat_id}, {"video", false}}).ok);
  EXPECT_EQ(bodies("POST", "/v1/calls").back(),
            R"({"conversation_id":")" + chat_id + R"(","video":false,"group":true})");
}

// Each row scripts the refusals of the first posts and states how many posts, encryption starts
// and syncs may follow. The one repeat is shared between the two reasons: a second refusal is
// reported even if it names a different step.
TEST_F(CallCommands, a_start_is_repeated_at_most_once_after_the_step_the_server_asked_for) {
  struct Case {
    const char* name;
    bool group;
    std::vector<std::string> refusals;  // the codes of the first posts, in order
    std::string start_failure;          // of the chat's encryption start
    std::size_t posts;
    int starts;
    int syncs;
    std::string code;  // empty: the start succeeds
  };
  // For example, "not ready, then not started" posts, is refused, syncs once, posts again and is
  // refused for the other reason. That ends it, with 2 posts, 0 starts and 1 sync. A group start
  // refused as not started is reported after its single post, without starting encryption.
  const std::vector<Case> cases = {
      {"not started, then started", false, {"call.e2e_not_started"}, "", 2, 1, 0, ""},
      {"not started twice",
       false,
       {"call.e2e_not_started", "call.e2e_not_started"},
       "",
       2,
       1,
       0,
       "call.e2e_not_started"},
      {"not started, then not ready",
       false,
       {"call.e2e_not_started", "call.e2e_not_ready"},
       "",
       2,
       1,
       0,
       "call.e2e_not_ready"},
      {"not started, members not ready",
       false,
       {"call.e2e_not_started"},
       "e2e.members_not_ready",
       1,
       1,
       0,
       "e2e.members_not_ready"},
      {"not ready, then ready", false, {"call.e2e_not_ready"}, "", 2, 0, 1, ""},
      {"not ready, then not started",
       false,
       {"call.e2e_not_ready", "call.e2e_not_started"},
       "",
       2,
       0,
       1,
       "call.e2e_not_started"},
      {"busy", false, {"call.busy"}, "", 1, 0, 0, "call.busy"},
      {"group not started", true, {"call.e2e_not_started"}, "", 1, 0, 0, "call.e2e_not_started"},
      {"group not ready, then ready", true, {"call.e2e_not_ready"}, "", 2, 0, 1, ""},
      {"group not ready twice",
       true,
       {"call.e2e_not_ready", "call.e2e_not_ready"},
       "",
       2,
       0,
       1,
       "call.e2e_not_ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The refusals are queued and answered in this order, one for each post; a post beyond them
    // gets the normal answer.
    for (const std::string& code : c.refusals) {
      routes_.fail_next("POST", "v1/calls", fake::FakeResponse::problem(409, code));
    }
    keys_->fail_start(c.start_failure);
    // The counters carry over from the previous rows, so each row measures the difference from
    // here.
    const std::size_t posts = sent("POST", "/v1/calls");
    const int starts = keys_->starts.load();
    const int syncs = keys_->syncs.load();
    auto answer = shell_->call(c.group ? "call_start_group" : "call_start",
                               {{"conversationId", chat_id}, {"video", false}});
    EXPECT_EQ(sent("POST", "/v1/calls") - posts, c.posts);
    EXPECT_EQ(keys_->starts.load() - starts, c.starts);
    EXPECT_EQ(keys_->syncs.load() - syncs, c.syncs);
    if (c.code.empty()) {
      EXPECT_TRUE(answer.ok) << answer.value;
    } else {
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(code_of(answer), c.code) << answer.value;
    }
    // Whatever a case left scripted goes before the next.
    while (sent("POST", "/v1/calls") - posts < c.refusals.size()) {
      shell_->call("call_start", {{"conversationId", chat_id}, {"video", false}});
    }
  }
  keys_->fail_start("");
}

TEST_F(CallCommands, a_start_without_keys_leaves_the_new_call_after_one_sync) {
  // With no epoch the first derivation yields nothing, a sync follows and the second yields
  // nothing either: two derivations, one sync. By then the server has already created the call, so
  // it has to be left again.
  keys_->set_epoch(std::nullopt);
  auto answer = shell_->call("call_start", {{"conversationId", chat_id}, {"video", false}});
  EXPECT_EQ(code_of(answer), "call.e2e_not_ready") << answer.value;
  EXPECT_EQ(keys_->syncs.load(), 1);
  EXPECT_EQ(keys_->derivations.load(), 2);
  EXPECT_EQ(sent("POST", "/v1/calls"), 1u);
  EXPECT_EQ(server_.requests().back().method, "POST");
  EXPECT_NE(server_.requests().back().path.find("/leave"), std::string::npos);
  EXPECT_FALSE(current());
}

TEST_F(CallCommands, keys_behind_the_server_after_the_sync_are_answered_as_they_are) {
  // The ticket is at epoch 5. The first derivation gives 3, which is behind and causes the sync;
  // the second gives 4, still behind, and is used without a further sync. The current call must
  // record 4, the epoch of the keys really handed out, and not the ticket's 5.
  keys_->script({3, 4});
  auto answer = shell_->call("call_start", {{"conversationId", chat_id}, {"video", false}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(keys_->syncs.load(), 1);
  EXPECT_EQ(answer.value["keys"]["epoch"], 4);
  EXPECT_EQ(current()->epoch, 4u);
}

TEST_F(CallCommands, a_ticket_or_answer_that_is_not_this_devices_leaves_the_call) {
  // Same user, but the device ends in d2 instead of d1: matching the user alone is not enough.
  routes_.set_ticket(alice_id + ":dddddddd-0000-4000-8000-0000000000d2", 5);
  auto other_identity = shell_->call("call_start", {{"conversationId", chat_id}, {"video", false}});
  EXPECT_EQ(code_of(other_identity), "client.protocol") << other_identity.value;
  EXPECT_FALSE(current());
  // The leave is the last request, so nothing else was sent once the mismatch was found.
  const auto first = server_.requests().back();
  EXPECT_NE(first.path.find("/leave"), std::string::npos) << first.path;

  routes_.set_ticket(own_identity, 5);
  // The ticket is right again here, so the refusal comes from the call in the answer. The leave
  // must go to the id the server answered with.
  routes_.answer_starts_with("ca110000-0000-4000-8000-00000000beef");
  auto other_chat = shell_->call("call_start", {{"conversationId", chat_id}, {"video", false}});
  EXPECT_EQ(code_of(other_chat), "client.protocol") << other_chat.value;
  EXPECT_EQ(sent("POST", call_path("ca110000-0000-4000-8000-00000000beef", "leave")), 1u);
  EXPECT_EQ(routes_.status_of("ca110000-0000-4000-8000-00000000beef"), "ended");
  EXPECT_FALSE(current());
}

// Covers which body the first join carries and when a second one is sent. An empty body is the
// plain join. Each row has a call of its own, so the full list of bodies can be compared without a
// baseline.
TEST_F(CallCommands, a_join_asks_as_a_group_when_the_call_is_open_or_the_plain_join_is_refused) {
  const std::string plain = routes_.add_call(chat_id, false);
  const std::string group = routes_.add_call(chat_id, true, "active");
  const std::string refused = routes_.add_call(chat_id, true, "active");
  const std::string twice = routes_.add_call(chat_id, true, "active");
  const std::string other = routes_.add_call(chat_id, false);
  routes_.set_live(chat_id, group);
  // This lookup is what makes the client remember the group call as open. The other two group
  // calls are never looked up, so their first join is a plain one.
  ASSERT_TRUE(shell_->call("call_live", {{"conversationId", chat_id}}).ok);
  ASSERT_TRUE(client_->calls().is_open_group_call(*chat::Uuid::parse(group)));

  routes_.fail_next("POST", "v1/calls/" + group + "/join",
                    fake::FakeResponse::problem(403, "call.not_allowed"));
  routes_.fail_next("POST", "v1/calls/" + refused + "/join",
                    fake::FakeResponse::problem(403, "call.not_allowed"));
  routes_.fail_next("POST", "v1/calls/" + twice + "/join",
                    fake::FakeResponse::problem(403, "call.not_allowed"));
  // Queued a second time on purpose: the first refusal meets the plain join, the second meets the
  // join as a group.
  routes_.fail_next("POST", "v1/calls/" + twice + "/join",
                    fake::FakeResponse::problem(403, "call.not_allowed"));
  routes_.fail_next("POST", "v1/calls/" + other + "/join",
                    fake::FakeResponse::problem(409, "call.full"));
  struct Case {
    std::string name, call;
    std::vector<std::string> bodies;
    std::string code;
  };
  // The row "plain refused, then group" sends an empty body, gets 403 call.not_allowed, sends the
  // group body and succeeds. The known open call starts with the group body, so the same refusal
  // leaves nothing else to try. The 409 call.full is no reason to ask again as a group.
  const std::vector<Case> cases = {
      {"plain", plain, {""}, ""},
      {"open group call, refused once", group, {R"({"group":true})"}, "call.not_allowed"},
      {"plain refused, then group", refused, {"", R"({"group":true})"}, ""},
      {"plain and group refused", twice, {"", R"({"group":true})"}, "call.not_allowed"},
      {"another refusal", other, {""}, "call.full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = shell_->call("call_join", {{"callId", upper(c.call)}});
    EXPECT_EQ(bodies("POST", call_path(c.call, "join")), c.bodies);
    if (c.code.empty()) {
      ASSERT_TRUE(answer.ok) << answer.value;
      EXPECT_EQ(answer.value["call"]["id"], c.call);
      EXPECT_EQ(current()->call_id.to_string(), c.call);
    } else {
      EXPECT_EQ(code_of(answer), c.code) << answer.value;
    }
  }
}

TEST_F(CallCommands, a_join_answered_with_another_call_leaves_that_call_and_is_refused) {
  const std::string asked = routes_.add_call(chat_id, false);
  const std::string answered = routes_.add_call(chat_id, false);
  // A complete, well-formed answer with the right identity and epoch, so that the call id is the
  // one thing that differs from what was asked.
  const std::string joined = R"({"call":{"id":")" + answered + R"(","conversation_id":")" +
                             chat_id + R"(","video":false,"started_by":")" + alice_id +
                             R"(","status":"active","created_at":"t","participants":[]},)"
                             R"("join":{"url":"wss://m","token":"x","identity":")" +
                             own_identity + R"(","expires_at":"t","epoch":5}})";
  // fail_next replaces the next answer whatever its status, so it can also deliver a 200 with a
  // body of the test's choice.
  routes_.fail_next("POST", "v1/calls/" + asked + "/join", fake::FakeResponse::json(200, joined));
  auto answer = shell_->call("call_join", {{"callId", asked}});
  EXPECT_EQ(code_of(answer), "client.protocol") << answer.value;
  // The server believes this device is in the answered call, so that one is left. The call asked
  // for was not joined and gets no leave.
  EXPECT_EQ(sent("POST", call_path(answered, "leave")), 1u);
  EXPECT_EQ(sent("POST", call_path(asked, "leave")), 0u);
  EXPECT_FALSE(current());
}

TEST_F(CallCommands, leaving_forgets_the_current_call_whatever_the_leave_answered) {
  const std::string call = routes_.add_call(chat_id, false);
  const std::string other = routes_.add_call(chat_id, false);
  make_current(call);
  // The id is compared with the current call before anything is forgotten.
  ASSERT_EQ(shell_->call("call_leave", {{"callId", other}}).value, nullptr);
  EXPECT_TRUE(current()) << "the leave of another call keeps this one";

  // A 503 is reported to the page, yet the call is forgotten and the leave is not sent again: the
  // count below stays at 1.
  routes_.fail_next("POST", "v1/calls/" + call + "/leave",
                    fake::FakeResponse::problem(503, "network.server_unavailable"));
  auto failed = shell_->call("call_leave", {{"callId", call}});
  EXPECT_EQ(code_of(failed), "network.server_unavailable") << failed.value;
  EXPECT_EQ(sent("POST", call_path(call, "leave")), 1u);
  EXPECT_FALSE(current());
}

TEST_F(CallCommands, an_offline_leave_still_forgets_the_call) {
  const std::string call = routes_.add_call(chat_id, false);
  make_current(call);
  // Stopped after the call was added and made current, so the leave itself is the request that
  // finds no server.
  server_.stop();
  auto offline = shell_->call("call_leave", {{"callId", call}});
  EXPECT_EQ(code_of(offline), "network.offline") << offline.value;
  EXPECT_FALSE(current());
}

TEST_F(CallCommands, a_decline_answers_null_and_only_a_taken_one_forgets_the_call) {
  const std::string call = routes_.add_call(chat_id, false);
  make_current(call);
  routes_.fail_next("POST", "v1/calls/" + call + "/decline",
                    fake::FakeResponse::problem(409, "call.ended"));
  // A refused decline keeps the current call, unlike a refused leave. The scripted answer is used
  // up here, so the second decline reaches the normal route and clears it.
  EXPECT_EQ(code_of(shell_->call("call_decline", {{"callId", call}})), "call.ended");
  EXPECT_TRUE(current());
  EXPECT_EQ(shell_->call("call_decline", {{"callId", call}}).value, nullptr);
  EXPECT_FALSE(current());
  EXPECT_EQ(sent("POST", call_path(call, "decline")), 2u);
}

TEST_F(CallCommands, abandoning_leaves_the_current_call_unless_the_call_window_runs_it) {
  // The total over all paths is compared, so a request of another kind would be noticed too.
  const std::size_t before = server_.requests().size();
  EXPECT_EQ(shell_->call("call_abandon").value, nullptr);
  EXPECT_EQ(server_.requests().size(), before) << "no current call, nothing sent";

  const std::string call = routes_.add_call(chat_id, false);
  make_current(call);
  auto window = std::make_shared<testing::FakeCallWindowShell>();
  // The flag is set directly, since the command just needs to see that a window exists. While it
  // does, abandoning answers null but neither sends the leave nor forgets the call.
  window->window = true;
  shell_->context.call_window = window;
  EXPECT_EQ(shell_->call("call_abandon").value, nullptr);
  EXPECT_EQ(sent("POST", call_path(call, "leave")), 0u);
  EXPECT_TRUE(current());

  // The shell is still attached but its window is gone, so the same command now leaves the call.
  window->window = false;
  EXPECT_EQ(shell_->call("call_abandon").value, nullptr);
  EXPECT_EQ(sent("POST", call_path(call, "leave")), 1u);
  EXPECT_FALSE(current());
  shell_->context.call_window = nullptr;
}

TEST_F(CallCommands, mute_and_remove_send_their_bodies_and_answer_null) {
  const std::string call = routes_.add_call(chat_id, true, "active");
  const std::string user = core::session_testing::bob_id;
  const std::string mute = "/v1/calls/" + call + "/participants/" + user + "/mute";
  struct Case {
    json sources;
    std::string body;
  };
  // An empty list becomes an empty object without a sources field. Otherwise the list is sent as
  // given: duplicates are kept and the order is not changed.
  const std::vector<Case> cases = {
      {json::array(), "{}"},
      {json::array({"microphone"}), R"({"sources":["microphone"]})"},
      {json::array({"camera", "camera"}), R"({"sources":["camera","camera"]})"},
      {json::array({"screen_share", "microphone"}), R"({"sources":["screen_share","microphone"]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    auto answer = shell_->call("call_mute",
                               {{"callId", upper(call)}, {"userId", user}, {"sources", c.sources}});
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_EQ(bodies("POST", mute).back(), c.body);
  }
  const std::size_t muted = sent("POST", mute);
  // A wrong capital, an unknown source and a bare string instead of a list: each is refused while
  // the arguments are read, which the unchanged count below proves.
  for (const json& bad : {json::array({"Microphone"}), json::array({"files"}), json("camera")}) {
    EXPECT_FALSE(
        shell_->call("call_mute", {{"callId", call}, {"userId", user}, {"sources", bad}}).ok);
  }
  EXPECT_EQ(sent("POST", mute), muted) << "refused before any request";

  // The status is a success but the id cannot be parsed. The command answers null to the page, yet
  // it still checks the returned call and reports a protocol error.
  routes_.fail_next("POST", "v1/calls/" + call + "/participants/" + user + "/mute",
                    fake::FakeResponse::json(200, R"({"id":"not a call"})"));
  EXPECT_EQ(code_of(shell_->call("call_mute",
                                 {{"callId", call}, {"userId", user}, {"sources", json::array()}})),
            "client.protocol");

  EXPECT_EQ(shell_->call("call_remove", {{"callId", call}, {"userId", user}}).value, nullptr);
  EXPECT_EQ(bodies("POST", "/v1/calls/" + call + "/participants/" + user + "/remove"),
            std::vector<std::string>{""});
}

TEST_F(CallCommands, call_live_answers_the_chats_call_and_keeps_the_open_group_calls) {
  // A chat without a live call answers null, not an error. This lookup is the first of the two
  // GETs counted further down.
  EXPECT_EQ(shell_->call("call_live", {{"conversationId", chat_id}}).value, nullptr);
  const std::string group = routes_.add_call(chat_id, true, "active");
  const std::string plain = routes_.add_call(chat_id, false, "active");
  const auto id = [](const std::string& text) { return *chat::Uuid::parse(text); };

  routes_.set_live(chat_id, group);
  auto live = shell_->call("call_live", {{"conversationId", upper(chat_id)}});
  ASSERT_TRUE(live.ok) << live.value;
  EXPECT_EQ(live.value["id"], group);
  // The exact number of fields is pinned, so adding or dropping one in the writer has to be
  // matched here.
  EXPECT_EQ(live.value.size(), 17u);
  EXPECT_TRUE(client_->calls().is_open_group_call(id(group)));
  EXPECT_EQ(sent("GET", "/v1/conversations/" + chat_id + "/call"), 2u);

  // The same call ended: it leaves the set.
  ASSERT_TRUE(shell_->call("call_leave", {{"callId", group}}).ok);
  EXPECT_EQ(shell_->call("call_live", {{"conversationId", chat_id}}).value["status"], "ended");
  EXPECT_FALSE(client_->calls().is_open_group_call(id(group)));

  // Being active is not enough to enter the set of open group calls: this one was added without
  // the group flag and stays out.
  routes_.set_live(chat_id, plain);
  EXPECT_EQ(shell_->call("call_live", {{"conversationId", chat_id}}).value["id"], plain);
  EXPECT_FALSE(client_->calls().is_open_group_call(id(plain)));

  routes_.fail_next("GET", "v1/conversations/" + chat_id + "/call",
                    fake::FakeResponse::problem(404, "conversation.not_found"));
  EXPECT_EQ(code_of(shell_->call("call_live", {{"conversationId", chat_id}})),
            "conversation.not_found");
}

TEST_F(CallCommands, call_keys_answers_the_current_calls_keys_after_a_sync_and_never_goes_back) {
  const std::string call = routes_.add_call(chat_id, false);
  // Without a current call the command is refused before any sync, as the zero below shows.
  EXPECT_EQ(code_of(shell_->call("call_keys", {{"callId", call}})), "client.wrong_state");
  EXPECT_EQ(keys_->syncs.load(), 0);

  make_current(call);
  // 17 % 16 gives index 1. The call was made current at epoch 5, so it moves up to 17.
  keys_->set_epoch(17);
  auto keys = shell_->call("call_keys", {{"callId", call}});
  ASSERT_TRUE(keys.ok) << keys.value;
  EXPECT_EQ(keys.value["epoch"], 17);
  EXPECT_EQ(keys.value["key_index"], 1);
  EXPECT_EQ(keys_->syncs.load(), 1);
  EXPECT_EQ(current()->epoch, 17u);

  // 16 % 16 gives index 0. The page still receives these older keys, but the held epoch keeps the
  // higher of the two values.
  keys_->set_epoch(16);
  EXPECT_EQ(shell_->call("call_keys", {{"callId", call}}).value["key_index"], 0);
  EXPECT_EQ(current()->epoch, 17u) << "a late, older answer never lowers the epoch";
}

TEST_F(CallCommands, a_sync_pass_sends_call_keys_once_per_new_epoch) {
  const std::string call = routes_.add_call(chat_id, false);
  make_current(call);
  // Reading the kinds also empties them, so this discards what came earlier and each later check
  // sees just the events since the previous one.
  chat_event_kinds();
  // Runs the refresh on the client's own executor and blocks until it has finished, so the checks
  // that follow do not race with it.
  const auto refresh = [this] {
    auto done = boost::asio::co_spawn(shell_->runtime.executor(),
                                      chat::calls_refresh_keys(*client_), boost::asio::use_future);
    done.get();
  };
  keys_->set_epoch(5);
  refresh();
  EXPECT_TRUE(chat_event_kinds().empty()) << "an unchanged epoch sends nothing";

  keys_->set_epoch(6);  // a member was taken out of the group
  // The first refresh finds 6 above the held 5, sends the keys and stores 6. The second finds 6
  // again and stays silent, hence one event for two passes.
  refresh();
  refresh();
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{"call_keys"});
  EXPECT_EQ(current()->epoch, 6u);
  const auto events = shell_->events_named("qz://chat");
  EXPECT_EQ(events.back().payload["keys"]["epoch"], 6);
  EXPECT_EQ(events.back().payload["keys"]["key_index"], 6);

  // Jumping from 6 to 15 sends a single event for the newest epoch, with none for those between.
  // 15 is also the highest index before the wrap to 0.
  keys_->set_epoch(15);
  refresh();
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{"call_keys"});
  EXPECT_EQ(shell_->events_named("qz://chat").back().payload["keys"]["key_index"], 15);
  keys_->set_epoch(std::nullopt);
  refresh();
  EXPECT_TRUE(chat_event_kinds().empty()) << "a failed refresh changes nothing";
  EXPECT_EQ(current()->epoch, 15u);
}

TEST_F(CallCommands, a_session_ending_answer_ends_the_session_and_a_leave_still_forgets_the_call) {
  const std::string call = routes_.add_call(chat_id, false);
  make_current(call);
  // This refusal also ends the session. The call must be forgotten all the same, and the page must
  // get the server's code.
  routes_.fail_next("POST", "v1/calls/" + call + "/leave",
                    fake::FakeResponse::problem(401, "auth.session_revoked"));
  EXPECT_EQ(code_of(shell_->call("call_leave", {{"callId", call}})), "auth.session_revoked");
  EXPECT_FALSE(current());
  EXPECT_EQ(shell_->call("auth_state").value["reason"], "session_ended");

  // Once the session has ended, a start is refused by the client itself, so the number of posts
  // must not change.
  const std::size_t posts = sent("POST", "/v1/calls");
  EXPECT_EQ(code_of(shell_->call("call_start", {{"conversationId", chat_id}, {"video", false}})),
            "client.wrong_state");
  EXPECT_EQ(sent("POST", "/v1/calls"), posts);
}

TEST_F(CallCommands, a_first_start_answered_revoked_is_not_repeated) {
  // A revoked session is not one of the refusals that a further step can cure, so there is one
  // post and no encryption start.
  routes_.fail_next("POST", "v1/calls", fake::FakeResponse::problem(401, "auth.session_revoked"));
  EXPECT_EQ(code_of(shell_->call("call_start", {{"conversationId", chat_id}, {"video", false}})),
            "auth.session_revoked");
  EXPECT_EQ(sent("POST", "/v1/calls"), 1u);
  EXPECT_EQ(keys_->starts.load(), 0);
  EXPECT_EQ(shell_->call("auth_state").value["reason"], "session_ended");
}

TEST_F(CallCommands, call_peer_answers_the_other_person_of_a_one_to_one_chat_in_the_list) {
  // The chat is not in the client's list yet, which answers null and not an error.
  EXPECT_EQ(shell_->call("call_peer", {{"conversationId", chat_id}}).value, nullptr);
  // The row is written straight into the client's state, keyed by its own id, so the answer comes
  // from the list without the server having to know the chat.
  client_->chat().with([&](chat::ChatState& s) {
    core::ConversationSummary row;
    row.id = *chat::Uuid::parse(chat_id);
    core::User bob;
    bob.id = *chat::Uuid::parse(core::session_testing::bob_id);
    bob.username = "bob";
    bob.display_name = "Bob";
    row.other_user = bob;
    s.list.conversations.insert_or_assign(row.id, row);
  });
  auto peer = shell_->call("call_peer", {{"conversationId", chat_id}});
  ASSERT_TRUE(peer.ok) << peer.value;
  EXPECT_EQ(peer.value["username"], "bob");
}

}  // namespace
}  // namespace zelto::desktop
