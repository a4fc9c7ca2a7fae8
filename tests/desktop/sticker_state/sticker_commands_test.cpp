// The sticker and sticker pack commands through the dispatcher, against the fake server, with
// the core built by the set-up step: the bodies they send byte for byte, what the page receives,
// and what stays of the sticker state here when loads overlap or fail.

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "core/chat/client/my_stickers.hpp"
#include "core/chat/stickers/my_stickers_fetch.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/sticker_model.hpp"
#include "tests/fake_server/sticker_routes.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using core::session_testing::bob_id;
using nlohmann::json;

const std::string cats_id = "5c0000aa-0000-4000-8000-000000000001";
const std::string dogs_id = "5c0000aa-0000-4000-8000-000000000002";
const std::string bobs_private_id = "5c0000aa-0000-4000-8000-000000000003";
const std::string bobs_shared_id = "5c0000aa-0000-4000-8000-000000000004";
const std::string first_sticker = "5c0000bb-0000-4000-8000-000000000001";
const std::string second_sticker = "5c0000bb-0000-4000-8000-000000000002";
const std::string bobs_sticker = "5c0000bb-0000-4000-8000-000000000003";

// The tests pass ids in capitals and expect them in lower case on the wire. The cast to `unsigned
// char` is needed because `std::toupper` is undefined for negative values, which a plain `char`
// can hold.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

fake::FakeSticker sticker(const std::string& id, const std::string& emoji) {
  fake::FakeSticker s;
  s.id = id;
  s.emoji = emoji;
  s.sha256 = "ab12";
  return s;
}

fake::FakePack pack(const std::string& id, const std::string& owner, const std::string& title,
                    const std::string& visibility, std::vector<fake::FakeSticker> stickers = {}) {
  fake::FakePack p;
  p.id = id;
  p.owner_id = owner;
  p.title = title;
  p.visibility = visibility;
  p.stickers = std::move(stickers);
  return p;
}

// Carries a request id, so a test can see that the id of the server's refusal reaches the page.
// Where no id comes with a refusal, the page gets null in its place.
fake::FakeResponse refusal_with_id(std::uint16_t status, const std::string& code) {
  return fake::FakeResponse::json(
      status, json{{"status", status}, {"code", code}, {"request_id", "req-7"}}.dump());
}

class StickerCommands : public testing_support::SignedInClientTest {
 protected:
  StickerCommands() : SignedInClientTest("zelto-sticker-cmds") {}

  void SetUp() override {
    core::testing_support::LogCapture::get();
    fake::install_sticker_routes(server_, routes_);
    // Alice owns Cats, private with two stickers, and Dogs, shared and empty, which gives her
    // picker the order Cats, Dogs. Bob's private pack has a sticker whose pack she may not see;
    // his shared one is there to be found and added.
    stickers_.add_pack(
        pack(cats_id, alice_id, "Cats", "private",
             {sticker(first_sticker, "\xF0\x9F\x98\xBA"), sticker(second_sticker, "")}));
    stickers_.add_pack(pack(dogs_id, alice_id, "Dogs", "shared"));
    stickers_.add_pack(
        pack(bobs_private_id, bob_id, "Bob's", "private", {sticker(bobs_sticker, "")}));
    stickers_.add_pack(pack(bobs_shared_id, bob_id, "Cute cats", "shared"));
    start_client();
  }

  // The page's copy of the sticker state as the last `stickers` event carried it.
  json last_stickers_event() {
    const auto events = shell_->events_named("qz://chat");
    // Walks from the newest event back, so the first match is the latest state. Without any such
    // event the answer is null.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->payload["kind"] == "stickers") return it->payload["mine"];
    }
    return nullptr;
  }

  // The state as JSON text, made inside `with` so that nothing refers to the state after the call.
  // No value means that nothing has been loaded yet. Two equal texts mean an unchanged state,
  // which the failure tests rely on.
  std::optional<std::string> held_state() {
    return client_->chat().with([](const chat::ChatState& s) -> std::optional<std::string> {
      if (!s.account_lists.stickers) return std::nullopt;
      return core::json::to_json(*s.account_lists.stickers);
    });
  }

  // Starts the fetch on the shell's executor and returns at once. The test thread stays free to
  // wait for the request and to release held answers, and `get()` on the future waits for the end.
  std::future<core::CoreResult<void>> fetch_in_background() {
    return boost::asio::co_spawn(shell_->runtime.executor(), chat::stickers_fetch_mine(*client_),
                                 boost::asio::use_future);
  }

  // `call` returns only with the command's answer, so it needs a thread of its own when the test
  // has to look at the state while the server is still holding that answer back.
  std::future<testing_support::Answer> call_in_background(std::string command, json args) {
    return std::async(std::launch::async,
                      [this, command = std::move(command), args = std::move(args)] {
                        return shell_->call(command, args);
                      });
  }

  // Must stay above `routes_`, which is built from it: members are initialised in the order of
  // their declaration.
  fake::StickerModel stickers_;
  fake::StickerRoutes routes_{chats_, stickers_};
};

TEST_F(StickerCommands, each_command_sends_its_request_and_body_byte_for_byte) {
  struct Case {
    std::string command;
    json args;
    std::string method;
    std::string path;
    std::string body;
    std::string query;
  };
  const std::string cats = "/v1/sticker-packs/" + cats_id;
  // Ids go in with capitals and come out in lower case, and repeated ids are sent as given, not
  // merged. Blanks around a text are cut, including the no-break space before Kittens and the wide
  // space U+3000, while the tab inside `Big\tCats` is dropped and leaves `BigCats`. A title that
  // is null or absent is left out of the body, down to a bare `{}`. A blank search sends no query;
  // in the last one `&`, `=` and `/` become `%26`, `%3D` and `%2F`.
  const std::vector<Case> cases = {
      {"sticker_info",
       {{"id", upper(first_sticker)}},
       "GET",
       "/v1/stickers/" + first_sticker,
       "",
       ""},
      {"sticker_set_emoji",
       {{"id", upper(first_sticker)}, {"emoji", " \n\xF0\x9F\x98\xBA\t "}},
       "PATCH",
       "/v1/stickers/" + first_sticker,
       "{\"emoji\":\"\xF0\x9F\x98\xBA\"}",
       ""},
      {"sticker_set_emoji",
       {{"id", first_sticker}, {"emoji", " \n "}},
       "PATCH",
       "/v1/stickers/" + first_sticker,
       R"({"emoji":""})",
       ""},
      {"sticker_delete",
       {{"id", upper(second_sticker)}},
       "DELETE",
       "/v1/stickers/" + second_sticker,
       "",
       ""},
      {"stickers_reorder",
       {{"ids", {upper(dogs_id), cats_id, dogs_id}}},
       "PUT",
       "/v1/stickers/mine/order",
       R"({"ids":[")" + dogs_id + R"(",")" + cats_id + R"(",")" + dogs_id + R"("]})",
       ""},
      {"stickers_reorder",
       {{"ids", json::array()}},
       "PUT",
       "/v1/stickers/mine/order",
       R"({"ids":[]})",
       ""},
      {"sticker_pack_create",
       {{"title", "  Cats  "}, {"visibility", "shared"}},
       "POST",
       "/v1/sticker-packs",
       R"({"title":"Cats","visibility":"shared","source":"upload"})",
       ""},
      {"sticker_pack_create",
       {{"title", "Big\tCats"}, {"visibility", "private"}},
       "POST",
       "/v1/sticker-packs",
       R"({"title":"BigCats","visibility":"private","source":"upload"})",
       ""},
      {"sticker_pack", {{"id", upper(cats_id)}}, "GET", cats, "", ""},
      {"sticker_pack_update",
       {{"id", cats_id}, {"title", nullptr}, {"visibility", "private"}},
       "PATCH",
       cats,
       R"({"visibility":"private"})",
       ""},
      {"sticker_pack_update", {{"id", cats_id}}, "PATCH", cats, "{}", ""},
      {"sticker_pack_update",
       {{"id", cats_id}, {"title", "\xC2\xA0Kittens "}, {"visibility", "shared"}},
       "PATCH",
       cats,
       R"({"title":"Kittens","visibility":"shared"})",
       ""},
      {"sticker_pack_added",
       {{"id", upper(bobs_shared_id)}, {"on", true}},
       "PUT",
       "/v1/sticker-packs/" + bobs_shared_id + "/added",
       "",
       ""},
      {"sticker_pack_added",
       {{"id", bobs_shared_id}, {"on", false}},
       "DELETE",
       "/v1/sticker-packs/" + bobs_shared_id + "/added",
       "",
       ""},
      {"sticker_pack_order",
       {{"id", cats_id}, {"ids", {upper(second_sticker), first_sticker, second_sticker}}},
       "PUT",
       cats + "/order",
       R"({"ids":[")" + second_sticker + R"(",")" + first_sticker + R"(",")" + second_sticker +
           R"("]})",
       ""},
      {"sticker_packs_browse", {{"query", nullptr}}, "GET", "/v1/sticker-packs", "", ""},
      {"sticker_packs_browse", json::object(), "GET", "/v1/sticker-packs", "", ""},
      {"sticker_packs_browse", {{"query", ""}}, "GET", "/v1/sticker-packs", "", ""},
      {"sticker_packs_browse", {{"query", " \t\xE3\x80\x80"}}, "GET", "/v1/sticker-packs", "", ""},
      {"sticker_packs_browse",
       {{"query", "  cute cats\n"}},
       "GET",
       "/v1/sticker-packs",
       "",
       "q=cute+cats"},
      {"sticker_packs_browse",
       {{"query", "a&b=c/../d"}},
       "GET",
       "/v1/sticker-packs",
       "",
       "q=a%26b%3Dc%2F..%2Fd"},
      {"sticker_pack_delete",
       {{"id", upper(dogs_id)}},
       "DELETE",
       "/v1/sticker-packs/" + dogs_id,
       "",
       ""},
  };
  // The cases share one server and run in order, so a later one may name a sticker that an earlier
  // one deleted. That does no harm, since only the request is checked and not whether the command
  // succeeded.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    // Several cases use the same method and path, so each counts from where the one before it left
    // off.
    const std::size_t before = server_.requests_to(c.method, c.path).size();
    auto answer = shell_->call(c.command, c.args);
    const auto sent = server_.requests_to(c.method, c.path);
    // Fatal on failure, because the lines below read the last request and would otherwise look at
    // an empty list or at the request of an earlier case.
    ASSERT_EQ(sent.size(), before + 1) << answer.value;
    EXPECT_EQ(sent.back().body, c.body);
    EXPECT_EQ(sent.back().query, c.query);
    // An empty query text alone could also come from a path ending in a bare question mark; this
    // makes sure that there is none.
    EXPECT_EQ(sent.back().has_query, !c.query.empty());
    // A content type goes out only with a body. `{}` counts as a body, as the update without
    // changes shows.
    EXPECT_EQ(sent.back().header("content-type").value_or(""),
              c.body.empty() ? "" : "application/json");
  }
}

TEST_F(StickerCommands, the_answers_are_the_servers_records_in_their_page_forms) {
  auto created =
      shell_->call("sticker_pack_create", {{"title", "Birds"}, {"visibility", "shared"}});
  ASSERT_TRUE(created.ok) << created.value;
  // The number of keys is fixed as well, so a field added to or lost from the page's form of a
  // pack shows up here.
  EXPECT_EQ(created.value.size(), 10u) << created.value;
  EXPECT_EQ(created.value["title"], "Birds");
  EXPECT_EQ(created.value["owner_id"], alice_id);
  EXPECT_EQ(created.value["source"], "upload");
  // The new pack is already last in the picker when the command answers, so the reload has
  // finished by then.
  EXPECT_EQ(last_stickers_event()["picker"].back(), created.value["id"]) << "reloaded";

  auto own = shell_->call("sticker_info", {{"id", first_sticker}});
  ASSERT_TRUE(own.ok) << own.value;
  EXPECT_EQ(own.value["sticker"]["emoji"], "\xF0\x9F\x98\xBA");
  EXPECT_EQ(own.value["pack"]["id"], cats_id);
  // This sticker is in Bob's private pack. The sticker itself is answered, but its pack is null;
  // the key stays, which is why the record still has two entries.
  auto withheld = shell_->call("sticker_info", {{"id", bobs_sticker}});
  ASSERT_TRUE(withheld.ok) << withheld.value;
  EXPECT_EQ(withheld.value["pack"], nullptr);
  EXPECT_EQ(withheld.value.size(), 2u);

  auto found = shell_->call("sticker_packs_browse", {{"query", " CUTE "}});
  ASSERT_TRUE(found.ok) << found.value;
  ASSERT_TRUE(found.value.is_array()) << found.value;
  ASSERT_EQ(found.value.size(), 1u);
  EXPECT_EQ(found.value[0]["id"], bobs_shared_id);
  // Despite its name, `fail_next` also serves to put in a successful answer, for one request. The
  // list inside `items` reaches the page as a plain array, and an empty one is no error. In the
  // second answer `items` is missing, which is a protocol error and not an empty result.
  routes_.fail_next("GET", "v1/sticker-packs", fake::FakeResponse::json(200, R"({"items":[]})"));
  EXPECT_EQ(shell_->call("sticker_packs_browse", {{"query", "x"}}).value, json::array());
  routes_.fail_next("GET", "v1/sticker-packs", fake::FakeResponse::json(200, "{}"));
  EXPECT_EQ(shell_->call("sticker_packs_browse", {{"query", "x"}}).value["code"],
            "client.protocol");

  auto emoji = shell_->call("sticker_set_emoji", {{"id", second_sticker}, {"emoji", " A "}});
  ASSERT_TRUE(emoji.ok) << emoji.value;
  EXPECT_EQ(emoji.value["id"], second_sticker);
  EXPECT_EQ(emoji.value["emoji"], "A");

  auto ordered = shell_->call("sticker_pack_order",
                              {{"id", cats_id}, {"ids", {second_sticker, first_sticker}}});
  ASSERT_TRUE(ordered.ok) << ordered.value;
  EXPECT_EQ(ordered.value["stickers"][0]["id"], second_sticker);

  // The result is dropped on purpose. Each call gives the kinds of the events since the call
  // before, so this one clears what the commands above caused, and the check below sees only the
  // read.
  chat_event_kinds();
  auto read = shell_->call("sticker_pack", {{"id", cats_id}});
  ASSERT_TRUE(read.ok) << read.value;
  EXPECT_EQ(read.value["sticker_count"], 2);
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{}) << "reading a pack reloads nothing";
}

TEST_F(StickerCommands, a_refresh_stores_and_announces_every_answer_and_refuses_a_bad_one_whole) {
  // Both refreshes get the same answer from the server, and both must store and announce it.
  ASSERT_EQ(shell_->call("stickers_refresh").value, nullptr);
  ASSERT_EQ(shell_->call("stickers_refresh").value, nullptr);
  EXPECT_EQ(chat_event_kinds(), (std::vector<std::string>{"stickers", "stickers"}))
      << "an unchanged answer is announced again";
  const json shown = last_stickers_event();
  EXPECT_EQ(shown["picker"], (json{cats_id, dogs_id}));
  EXPECT_EQ(shown["packs"].size(), 2u);
  const std::optional<std::string> held = held_state();
  ASSERT_TRUE(held);
  // What the core holds and what the page was sent have to be the same document.
  EXPECT_EQ(json::parse(*held), shown);

  std::string bad_pack = stickers_.pack_json(*stickers_.pack(cats_id));
  // 22 is the length of `"visibility":"private"`: 12 characters for the quoted key, one for the
  // colon and 9 for the quoted value. If the text were not found, `replace` would throw, so the
  // case cannot pass with an unaltered pack.
  bad_pack.replace(bad_pack.find(R"("visibility":"private")"), 22, R"("visibility":"public")");
  // Three ways to be unusable: a pack with an unknown visibility, a missing `picker`, and a
  // complete object followed by stray text. One bad pack is enough to refuse the whole answer, and
  // nothing of it may reach the state.
  for (const std::string& body :
       {R"({"picker":[],"packs":[)" + bad_pack + "]}", std::string(R"({"packs":[]})"),
        std::string(R"({"picker":[],"packs":[]} x)")}) {
    SCOPED_TRACE(body);
    routes_.fail_next("GET", "v1/stickers/mine", fake::FakeResponse::json(200, body));
    auto refreshed = shell_->call("stickers_refresh");
    EXPECT_FALSE(refreshed.ok);
    EXPECT_EQ(refreshed.value["code"], "client.protocol");
    EXPECT_EQ(held_state(), held);
  }
  // A refusal by the server keeps its own code and request id, where an answer that cannot be read
  // gets `client.protocol`.
  routes_.fail_next("GET", "v1/stickers/mine", refusal_with_id(503, "server.busy"));
  auto refused = shell_->call("stickers_refresh");
  EXPECT_EQ(refused.value, (json{{"code", "server.busy"}, {"request_id", "req-7"}}));
  // Covers all four failed refreshes above, since the kinds were last taken before them.
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{});

  // Empty lists are a valid answer and do replace the state, unlike the body above that lacks
  // `picker`.
  routes_.fail_next("GET", "v1/stickers/mine",
                    fake::FakeResponse::json(200, R"({"picker":[],"packs":[]})"));
  ASSERT_TRUE(shell_->call("stickers_refresh").ok);
  EXPECT_EQ(last_stickers_event(), (json{{"picker", json::array()}, {"packs", json::array()}}));
}

TEST_F(StickerCommands, an_older_overlapping_fetch_is_dropped_even_when_it_answers_last) {
  auto first_hold = fake::FakeHold::create();
  auto second_hold = fake::FakeHold::create();
  // Holds are used up in the order they are set, so the first belongs to the older fetch and the
  // second to the newer.
  routes_.hold_next("GET", "v1/stickers/mine", first_hold);
  routes_.hold_next("GET", "v1/stickers/mine", second_hold);
  const std::size_t before = server_.requests().size();
  auto first = fetch_in_background();
  // The older request has to be at the server before the newer starts. Otherwise the two could
  // arrive in either order and take each other's hold.
  ASSERT_TRUE(server_.wait_for_requests(before + 1, std::chrono::seconds(30)));
  stickers_.set_picker(alice_id, {dogs_id});
  auto second = fetch_in_background();
  ASSERT_TRUE(server_.wait_for_requests(before + 2, std::chrono::seconds(30)));
  // The newer fetch is released and waited for first, so its result is already stored when the
  // older answer comes in. That answer must then change nothing, though its fetch still reports
  // success.
  second_hold->release();
  EXPECT_TRUE(second.get());
  first_hold->release();
  EXPECT_TRUE(first.get()) << "an overtaken fetch still succeeds";

  // One event for two finished fetches: the dropped answer is not announced either.
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{"stickers"});
  EXPECT_EQ(last_stickers_event()["picker"], json{dogs_id});
  EXPECT_EQ(json::parse(held_state().value())["picker"], json{dogs_id});
}

TEST_F(StickerCommands, an_older_fetch_is_dropped_also_when_the_newer_one_fails) {
  ASSERT_TRUE(shell_->call("stickers_refresh").ok);
  const std::optional<std::string> held = held_state();
  chat_event_kinds();
  auto first_hold = fake::FakeHold::create();
  routes_.hold_next("GET", "v1/stickers/mine", first_hold);
  const std::size_t before = server_.requests().size();
  // Order matters here: this fetch takes the hold and must have reached the server before the
  // failure is set, so that the failure meets the refresh that follows and not this fetch.
  auto first = fetch_in_background();
  ASSERT_TRUE(server_.wait_for_requests(before + 1, std::chrono::seconds(30)));
  stickers_.set_picker(alice_id, {dogs_id});
  routes_.fail_next("GET", "v1/stickers/mine", fake::FakeResponse::problem(500, "server.error"));
  // The newer load brings no state of its own, yet it still overtakes the older one. What counts
  // is which load started last, not which one succeeded.
  EXPECT_FALSE(shell_->call("stickers_refresh").ok);
  first_hold->release();
  EXPECT_TRUE(first.get());
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{});
  // The state is still that of the first refresh: the failed load left it alone and the overtaken
  // one was dropped.
  EXPECT_EQ(held_state(), held);
}

TEST_F(StickerCommands,
       a_new_picker_order_shows_at_once_and_a_refused_one_gives_way_to_the_servers) {
  ASSERT_TRUE(shell_->call("stickers_refresh").ok);
  chat_event_kinds();
  // `events_named` gives the whole log and is not cleared by `chat_event_kinds`, so the test needs
  // this count to know which event is new.
  const std::size_t events_before = shell_->events_named("qz://chat").size();
  auto hold = fake::FakeHold::create();
  // Both are set for the same request: the refusal is its answer, and the hold keeps it back until
  // the new order has been checked.
  routes_.fail_next("PUT", "v1/stickers/mine/order",
                    refusal_with_id(400, "stickers.order_invalid"));
  routes_.hold_next("PUT", "v1/stickers/mine/order", hold);
  auto answer = call_in_background("stickers_reorder", {{"ids", {dogs_id, dogs_id}}});

  // Shown before the server has answered.
  const auto shown = shell_->events_named("qz://chat", events_before + 1);
  // Exactly one more event while the server is still silent, so it can only come from the command
  // itself.
  ASSERT_EQ(shown.size(), events_before + 1);
  // The order is shown just as the page gave it, the repeated id included; judging it is left to
  // the server.
  EXPECT_EQ(shown.back().payload["mine"]["picker"], (json{dogs_id, dogs_id}));
  EXPECT_EQ(json::parse(held_state().value())["picker"], (json{dogs_id, dogs_id}));
  hold->release();

  EXPECT_EQ(answer.get().value,
            (json{{"code", "stickers.order_invalid"}, {"request_id", "req-7"}}));
  // One event for the order shown at once and one for the reload after the refusal. The reload is
  // what brings the old order back.
  EXPECT_EQ(chat_event_kinds(), (std::vector<std::string>{"stickers", "stickers"}));
  EXPECT_EQ(last_stickers_event()["picker"], (json{cats_id, dogs_id})) << "the server's order";

  auto accepted = shell_->call("stickers_reorder", {{"ids", {dogs_id, cats_id}}});
  EXPECT_EQ(accepted.value, nullptr);
  // An accepted order is reloaded too, so success gives the same two events as a refusal.
  EXPECT_EQ(chat_event_kinds(), (std::vector<std::string>{"stickers", "stickers"}));
  EXPECT_EQ(last_stickers_event()["picker"], (json{dogs_id, cats_id}));
}

TEST_F(StickerCommands, a_reorder_before_any_load_still_sends_and_reloads) {
  // Nothing has been loaded in this test, so there is no held picker to rearrange and no event
  // before the server's answer. The request goes out all the same, and the reload after it brings
  // the first state.
  const std::size_t loads = server_.requests_to("GET", "/v1/stickers/mine").size();
  EXPECT_EQ(shell_->call("stickers_reorder", {{"ids", {dogs_id, cats_id}}}).value, nullptr);
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{"stickers"}) << "only the reload's";
  EXPECT_EQ(server_.requests_to("GET", "/v1/stickers/mine").size(), loads + 1);
  EXPECT_EQ(last_stickers_event()["picker"], (json{dogs_id, cats_id}));
}

TEST_F(StickerCommands, a_failed_reload_is_only_logged_and_the_change_answers_the_servers_record) {
  struct Case {
    std::string command;
    json args;
    std::string answer_key;  // a key of the answered record; empty: the answer is null
  };
  // Each change must be one the server accepts, because only the reload is meant to fail. The
  // order of the cases matters: the second sticker is put in its new place before it is deleted.
  const std::vector<Case> cases = {
      {"sticker_set_emoji", {{"id", first_sticker}, {"emoji", "B"}}, "emoji"},
      {"sticker_pack_create", {{"title", "New"}, {"visibility", "private"}}, "title"},
      {"sticker_pack_update", {{"id", cats_id}, {"title", "Renamed"}}, "title"},
      {"sticker_pack_order",
       {{"id", cats_id}, {"ids", {second_sticker, first_sticker}}},
       "stickers"},
      {"sticker_pack_added", {{"id", bobs_shared_id}, {"on", true}}, ""},
      {"sticker_delete", {{"id", second_sticker}}, ""},
      {"sticker_pack_delete", {{"id", dogs_id}}, ""},
  };
  auto& log = core::testing_support::LogCapture::get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Empties the capture, so the lines read below belong to this case alone.
    log.take();
    // Meets only the reload, as the change itself goes to another path.
    routes_.fail_next("GET", "v1/stickers/mine", fake::FakeResponse::problem(500, "server.error"));
    const std::size_t loads = server_.requests_to("GET", "/v1/stickers/mine").size();
    auto answer = shell_->call(c.command, c.args);
    ASSERT_TRUE(answer.ok) << answer.value;
    if (c.answer_key.empty()) {
      EXPECT_EQ(answer.value, nullptr);
    } else {
      EXPECT_TRUE(answer.value.contains(c.answer_key)) << answer.value;
    }
    // Shows that the reload was tried and not simply skipped, which would leave the page without
    // an event just the same.
    EXPECT_EQ(server_.requests_to("GET", "/v1/stickers/mine").size(), loads + 1);
    EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{});
    // The text of the log can be checked only where the capture is in place; the other checks hold
    // either way.
    if (log.installed()) {
      const std::string lines = log.take();
      EXPECT_NE(lines.find("could not refresh the stickers"), std::string::npos) << lines;
      EXPECT_NE(lines.find("server.error"), std::string::npos) << lines;
    }
  }
  EXPECT_EQ(stickers_.pack(cats_id)->title, "Renamed") << "the changes stand on the server";
  EXPECT_FALSE(stickers_.pack(dogs_id));
}

TEST_F(StickerCommands, a_refused_change_answers_the_servers_code_and_reloads_nothing) {
  // All of these touch Bob's sticker or packs. The fake server itself refuses them as not the
  // owner's and sends no request id, so the page gets null for it.
  const std::vector<std::pair<std::string, json>> cases = {
      {"sticker_set_emoji", {{"id", bobs_sticker}, {"emoji", "A"}}},
      {"sticker_delete", {{"id", bobs_sticker}}},
      {"sticker_pack_update", {{"id", bobs_shared_id}, {"visibility", "private"}}},
      {"sticker_pack_order", {{"id", bobs_shared_id}, {"ids", json::array()}}},
      {"sticker_pack_delete", {{"id", bobs_private_id}}},
  };
  const std::size_t loads = server_.requests_to("GET", "/v1/stickers/mine").size();
  for (const auto& [command, args] : cases) {
    auto answer = shell_->call(command, args);
    EXPECT_EQ(answer.value, (json{{"code", "sticker_pack.not_owner"}, {"request_id", nullptr}}))
        << command;
  }
  // From here on the answers are put in by hand. The first two carry a request id, and the code is
  // passed on as the server named it.
  routes_.fail_next("PUT", "v1/sticker-packs/" + bobs_private_id + "/added",
                    refusal_with_id(403, "sticker_pack.private"));
  EXPECT_EQ(shell_->call("sticker_pack_added", {{"id", bobs_private_id}, {"on", true}}).value,
            (json{{"code", "sticker_pack.private"}, {"request_id", "req-7"}}));
  routes_.fail_next("DELETE", "v1/sticker-packs/" + dogs_id,
                    refusal_with_id(404, "sticker_pack.not_found"));
  EXPECT_EQ(shell_->call("sticker_pack_delete", {{"id", dogs_id}}).value["code"],
            "sticker_pack.not_found");
  // The server reports success, but `{}` is no pack record. The command fails with the protocol
  // code and, like the refusals, starts no reload.
  routes_.fail_next("PATCH", "v1/sticker-packs/" + cats_id, fake::FakeResponse::json(200, "{}"));
  EXPECT_EQ(shell_->call("sticker_pack_update", {{"id", cats_id}}).value["code"],
            "client.protocol");
  // The count was taken before the first case, so it covers every refusal in this test, those put
  // in by hand included.
  EXPECT_EQ(server_.requests_to("GET", "/v1/stickers/mine").size(), loads);
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{});
}

TEST_F(StickerCommands, a_session_ending_answer_ends_the_session_and_reloads_nothing) {
  // A 401 with this code does more than fail the command: it ends the session, so there is no
  // account left for a reload.
  routes_.fail_next("POST", "v1/sticker-packs",
                    fake::FakeResponse::problem(401, "auth.unauthenticated"));
  const std::size_t loads = server_.requests_to("GET", "/v1/stickers/mine").size();
  EXPECT_EQ(shell_->call("sticker_pack_create", {{"title", "Cats"}, {"visibility", "shared"}})
                .value["code"],
            "auth.unauthenticated");
  EXPECT_EQ(server_.requests_to("GET", "/v1/stickers/mine").size(), loads);
  // The next command is stopped by the state of the client, which shows that the session is gone
  // and not just the one request refused.
  EXPECT_EQ(shell_->call("stickers_refresh").value["code"], "client.wrong_state")
      << "the account is signed out";
}

TEST_F(StickerCommands, a_bad_title_is_refused_before_anything_else_and_signed_out_sends_nothing) {
  const std::size_t before = server_.requests().size();
  // Empty, only blanks, and 65 letters. The second is refused because the title is judged after
  // trimming.
  for (const std::string& title : {std::string(), std::string(" \t\n"), std::string(65, 'a')}) {
    EXPECT_EQ(
        shell_->call("sticker_pack_create", {{"title", title}, {"visibility", "private"}}).value,
        (json{{"code", "sticker_pack.title_invalid"}, {"request_id", nullptr}}));
    EXPECT_EQ(
        shell_->call("sticker_pack_update", {{"id", cats_id}, {"title", title}}).value["code"],
        "sticker_pack.title_invalid");
  }
  EXPECT_EQ(server_.requests().size(), before);

  ASSERT_TRUE(shell_->call("auth_sign_out").ok);
  // Counted anew after signing out, since signing out may send requests of its own.
  const std::size_t signed_out = server_.requests().size();
  // Signed out and with a blank title, the command reports the title. The title check therefore
  // comes before the check of the session.
  EXPECT_EQ(shell_->call("sticker_pack_create", {{"title", "   "}, {"visibility", "shared"}})
                .value["code"],
            "sticker_pack.title_invalid");
  // The arguments are all well formed, so the missing session is the only thing that can refuse
  // them.
  const std::vector<std::pair<std::string, json>> cases = {
      {"stickers_refresh", json::object()},
      {"sticker_info", {{"id", first_sticker}}},
      {"sticker_set_emoji", {{"id", first_sticker}, {"emoji", "A"}}},
      {"sticker_delete", {{"id", first_sticker}}},
      {"stickers_reorder", {{"ids", {cats_id}}}},
      {"sticker_pack_create", {{"title", "Cats"}, {"visibility", "shared"}}},
      {"sticker_pack", {{"id", cats_id}}},
      {"sticker_pack_update", {{"id", cats_id}}},
      {"sticker_pack_delete", {{"id", cats_id}}},
      {"sticker_pack_added", {{"id", cats_id}, {"on", true}}},
      {"sticker_pack_order", {{"id", cats_id}, {"ids", json::array()}}},
      {"sticker_packs_browse", {{"query", "cats"}}},
  };
  for (const auto& [command, args] : cases) {
    EXPECT_EQ(shell_->call(command, args).value,
              (json{{"code", "client.wrong_state"}, {"request_id", nullptr}}))
        << command;
  }
  EXPECT_EQ(server_.requests().size(), signed_out);
}

TEST_F(StickerCommands, bad_arguments_refuse_the_call_before_any_request) {
  // Each case has one fault: an id that is no UUID, a missing field, an unknown or wrongly
  // capitalised visibility, or a value of the wrong type. `../mine` matters most, because ids
  // become part of the request path and this one would lead to another route.
  const std::vector<std::pair<std::string, json>> cases = {
      {"sticker_info", {{"id", "../mine"}}},
      {"sticker_set_emoji", {{"id", first_sticker}}},
      {"stickers_reorder", {{"ids", {"x"}}}},
      {"sticker_pack_create", {{"visibility", "shared"}}},
      {"sticker_pack_create", {{"title", "Cats"}, {"visibility", "public"}}},
      {"sticker_pack_update", {{"id", cats_id}, {"visibility", "Shared"}}},
      {"sticker_pack_added", {{"id", cats_id}, {"on", "yes"}}},
      {"sticker_pack_order", {{"id", cats_id}, {"ids", cats_id}}},
      {"sticker_packs_browse", {{"query", 7}}},
  };
  const std::size_t before = server_.requests().size();
  for (const auto& [command, args] : cases) {
    auto answer = shell_->call(command, args);
    EXPECT_FALSE(answer.ok) << command << " " << args.dump();
    // Arguments that cannot be read are answered with a plain text, not with the object of `code`
    // and `request_id` that a command's own refusal has.
    EXPECT_TRUE(answer.value.is_string()) << command << " " << answer.value;
  }
  EXPECT_EQ(server_.requests().size(), before);
}

TEST_F(StickerCommands, the_set_up_core_loads_the_stickers_for_hellos_and_change_events) {
  // Goes through the port in the core's own set-up and not through a command, so it fails if the
  // set-up step leaves the port empty or ties it to something else.
  chat::StickersPort& lists = *client_->ports().stickers;
  auto loaded = boost::asio::co_spawn(shell_->runtime.executor(), lists.fetch_my_stickers(*client_),
                                      boost::asio::use_future)
                    .get();
  EXPECT_TRUE(loaded);
  // An absolute count: starting the client loads no stickers by itself, so the one request comes
  // from this call.
  EXPECT_EQ(server_.requests_to("GET", "/v1/stickers/mine").size(), 1u);
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{"stickers"});
}

}  // namespace
}  // namespace zelto::desktop
