// The people commands through the dispatcher, against the fake server, with the core built by
// the set-up step: what each sends, what the page receives, and what stays of the lists here.

#include "desktop/commands/spaces/safety_commands.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "core/chat/safety/contact_link.hpp"
#include "core/chat/safety/people_lists_refresh.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/safety_routes.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using core::session_testing::bob_id;
using nlohmann::json;

const std::string carol_id = "ca201000-0000-4000-8000-000000000003";
const std::string request_chat = "5e000000-0000-4000-8000-00000000000a";

// toupper is undefined for a negative char, hence the cast to unsigned char first.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Calls go in through shell_; the tests then check the requests server_ recorded, the state
// client_ holds and the chat events. The helpers write rows and messages straight into that state,
// so a test can start from chats no server answer brought.
class SafetyCommands : public testing_support::SignedInClientTest {
 protected:
  SafetyCommands() : SignedInClientTest("zelto-safety-cmds") {}

  void SetUp() override {
    fake::install_safety_routes(server_, routes_);
    chats_.add_user({bob_id, "bob", "Bob"});
    chats_.add_user({carol_id, "carol", "Carol"});
    start_client();
  }

  // A chat row whose message request `by` made.
  void add_request_row(const std::string& id, const std::string& by) {
    // Writing the state directly raises no chat event, so the tests that compare event lists see
    // just what the commands caused. A row with the same id is replaced. Both ids must be valid,
    // as the parse result is dereferenced unchecked.
    client_->chat().with([&](chat::ChatState& s) {
      core::ConversationSummary row;
      row.id = *chat::Uuid::parse(id);
      row.request = core::ChatRequest{"pending", *chat::Uuid::parse(by)};
      s.list.conversations.insert_or_assign(row.id, row);
    });
  }

  // A held message of the chat's timeline.
  core::Message& put_message(const std::string& chat_id, std::int64_t seq,
                             const std::string& sender,
                             core::MessageKind kind = core::MessageKind::text,
                             bool deleted = false) {
    // The lambda passes the stored message out as a pointer, and the caller gets a reference it
    // can go on editing. A test that edits it does so before putting the next message, so nothing
    // depends on the reference outliving another insert. A seq already held is overwritten.
    core::Message* stored = nullptr;
    client_->chat().with([&](chat::ChatState& s) {
      core::Message message;
      message.id = *chat::Uuid::parse(message_id(seq));
      message.conversation_id = *chat::Uuid::parse(chat_id);
      message.seq = seq;
      message.sender_id = *chat::Uuid::parse(sender);
      message.kind = kind;
      message.body = "m" + std::to_string(seq);
      if (deleted) message.deleted_at = "2025-01-01T00:00:00Z";
      auto& timeline = s.timelines.hold(*chat::Uuid::parse(chat_id));
      stored = &(timeline.messages[seq] = std::move(message));
    });
    return *stored;
  }

  // Derives the id from the seq, so tests can name a message without keeping it: 3 gives
  // 3e550000-0000-4000-8000-000000000003. Twelve padded digits make 36 characters, which with the
  // end mark fit in 40.
  static std::string message_id(std::int64_t seq) {
    char text[40];
    std::snprintf(text, sizeof text, "3e550000-0000-4000-8000-%012lld",
                  static_cast<long long>(seq));
    return text;
  }

  // The body of the last report the server received.
  json last_report() {
    const auto sent = server_.requests_to("POST", "/v1/reports");
    if (sent.empty()) return nullptr;
    return json::parse(sent.back().body);
  }

  bool holds_chat(const std::string& id) {
    return client_->chat().with([&](const chat::ChatState& s) {
      return s.list.conversations.contains(*chat::Uuid::parse(id));
    });
  }

  fake::SafetyRoutes routes_{chats_};
};

// Ids passed in upper case have to appear in the path as the constants spell them: whatever form
// the page uses, the server sees one.
TEST_F(SafetyCommands, each_command_sends_its_request_with_the_canonical_id) {
  struct Case {
    std::string command;
    json args;
    std::string method;
    std::string path;
    std::string query;
  };
  // The two people_find rows show the query trimmed, then escaped whole: the blanks and the
  // newline around bob go, while the slashes, ?, & and # of the other text are encoded and so
  // can't change the path or add a parameter.
  const std::vector<Case> cases = {
      {"people_add_contact", {{"userId", upper(bob_id)}}, "PUT", "/v1/me/contacts/" + bob_id, ""},
      {"people_remove_contact", {{"userId", bob_id}}, "DELETE", "/v1/me/contacts/" + bob_id, ""},
      {"people_block", {{"userId", upper(bob_id)}}, "PUT", "/v1/me/blocks/" + bob_id, ""},
      {"people_unblock", {{"userId", bob_id}}, "DELETE", "/v1/me/blocks/" + bob_id, ""},
      {"chat_accept_request",
       {{"conversationId", upper(request_chat)}},
       "POST",
       "/v1/conversations/" + request_chat + "/request/accept",
       ""},
      {"chat_decline_request",
       {{"conversationId", request_chat}},
       "POST",
       "/v1/conversations/" + request_chat + "/request/decline",
       ""},
      {"people_find", {{"query", " \t bob\n"}}, "GET", "/v1/people/lookup", "q=bob"},
      {"people_find",
       {{"query", "@Bob/../x?y=1&z#f"}},
       "GET",
       "/v1/people/lookup",
       "q=%40Bob%2F..%2Fx%3Fy%3D1%26z%23f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    // people_find uses one path for two cases and the record isn't cleared between turns, so each
    // turn counts from where it started; before + 1 also rules out a repeated request.
    const std::size_t before = server_.requests_to(c.method, c.path).size();
    auto answer = shell_->call(c.command, c.args);
    const auto sent = server_.requests_to(c.method, c.path);
    ASSERT_EQ(sent.size(), before + 1) << answer.value;
    EXPECT_EQ(sent.back().body, "");
    EXPECT_EQ(sent.back().query, c.query);
    if (c.command != "people_find") {
      EXPECT_EQ(answer.value, nullptr);
    }
  }
  auto found = shell_->call("people_find", {{"query", " bob "}});
  ASSERT_TRUE(found.ok) << found.value;
  EXPECT_EQ(found.value["id"], bob_id);
  EXPECT_EQ(found.value["username"], "bob");
}

// Two kinds of refusal are told apart. Arguments of the wrong shape answer a plain string, while a
// well-formed but blank query answers an error object with a code. An id with path parts in it,
// let through, would lead the request to another path.
TEST_F(SafetyCommands, bad_arguments_and_empty_queries_send_nothing) {
  const std::vector<std::pair<std::string, json>> cases = {
      {"people_block", {{"userId", "../../v1/me"}}},
      {"people_add_contact", {{"userId", bob_id + "/x"}}},
      {"chat_accept_request", {{"conversationId", "not-a-uuid"}}},
      {"people_find", {{"query", 7}}},
      {"people_find", {}},
  };
  const std::size_t before = server_.requests().size();
  for (const auto& [command, args] : cases) {
    auto answer = shell_->call(command, args);
    EXPECT_FALSE(answer.ok) << command << " " << args.dump();
    EXPECT_TRUE(answer.value.is_string()) << command << " " << args.dump();
  }
  for (const std::string query : {"", " \t\n "}) {
    auto answer = shell_->call("people_find", {{"query", query}});
    EXPECT_EQ(answer.value["code"], "user.not_found") << answer.value;
  }
  EXPECT_EQ(server_.requests().size(), before);
}

// Null means not loaded yet, an empty array loaded and empty. No step here asks for a refresh:
// each change reloads its own list, which is how unblocking carol, who was not blocked, turns the
// block list from null into [].
TEST_F(SafetyCommands, lists_are_null_until_loaded_then_follow_each_change) {
  EXPECT_EQ(shell_->call("people_contacts").value, nullptr);
  EXPECT_EQ(shell_->call("people_blocks").value, nullptr);

  ASSERT_TRUE(shell_->call("people_unblock", {{"userId", carol_id}}).ok);
  EXPECT_EQ(shell_->call("people_blocks").value, json::array()) << "an empty list is an array";
  ASSERT_TRUE(shell_->call("people_add_contact", {{"userId", carol_id}}).ok);
  ASSERT_TRUE(shell_->call("people_block", {{"userId", bob_id}}).ok);
  EXPECT_EQ(chat_event_kinds(), (std::vector<std::string>{"blocks", "contacts", "blocks"}));

  const json contacts = shell_->call("people_contacts").value;
  ASSERT_EQ(contacts.size(), 1u) << contacts;
  EXPECT_EQ(contacts[0]["user"]["id"], carol_id);
  EXPECT_EQ(contacts[0]["source"], "added");
  EXPECT_TRUE(contacts[0]["added_at"].is_string());
  const json blocks = shell_->call("people_blocks").value;
  ASSERT_EQ(blocks.size(), 1u) << blocks;
  EXPECT_EQ(blocks[0]["user"]["id"], bob_id);
  EXPECT_TRUE(blocks[0]["blocked_at"].is_string());
}

TEST_F(SafetyCommands, the_set_up_core_loads_both_lists_for_hellos_and_update_events) {
  chat::PeopleListsPort& lists = *client_->ports().people_lists;
  // Starts the coroutine on the runtime's executor and blocks the test thread until it is done; an
  // exception in it comes out of get().
  const auto run = [&](auto load) {
    return boost::asio::co_spawn(shell_->runtime.executor(), std::move(load),
                                 boost::asio::use_future)
        .get();
  };
  EXPECT_TRUE(run(lists.refresh_contacts(*client_)));
  EXPECT_TRUE(run(lists.refresh_blocks(*client_)));
  EXPECT_EQ(server_.requests_to("GET", "/v1/me/contacts").size(), 1u);
  EXPECT_EQ(server_.requests_to("GET", "/v1/me/blocks").size(), 1u);
  EXPECT_EQ(chat_event_kinds(), (std::vector<std::string>{"contacts", "blocks"}));
}

TEST_F(SafetyCommands, an_unreadable_list_fails_its_refresh_and_keeps_the_held_one) {
  // The block goes straight into the fake server, and unblocking somebody else makes the client
  // load the list. That leaves bob in the held list, a known value for the failures to leave
  // untouched.
  routes_.add_block(alice_id, bob_id);
  ASSERT_TRUE(shell_->call("people_unblock", {{"userId", carol_id}}).ok);
  // Called for its effect: it takes the events so far, so that the check at the end sees those of
  // the refreshes alone.
  chat_event_kinds();
  const json held = shell_->call("people_blocks").value;
  ASSERT_EQ(held.size(), 1u);
  const std::string bob_json = chats_.user_json({bob_id, "bob", "Bob"});
  // Four bodies under status 200: no items, valid JSON with text after it, an entry without
  // blocked_at, and a good entry followed by one without a user. The last shows that a list is
  // taken whole or not at all.
  for (const std::string& body :
       {std::string("{}"), std::string(R"({"items":[]} x)"),
        R"({"items":[{"user":)" + bob_json + "}]}",
        R"({"items":[{"user":)" + bob_json + R"(,"blocked_at":"t"},{"blocked_at":"t"}]})"}) {
    SCOPED_TRACE(body);
    routes_.fail_next("GET", "v1/me/blocks", fake::FakeResponse::json(200, body));
    auto refreshed =
        boost::asio::co_spawn(shell_->runtime.executor(), chat::safety_refresh_blocks(*client_),
                              boost::asio::use_future)
            .get();
    ASSERT_FALSE(refreshed);
    EXPECT_EQ(core::err_code(refreshed.error()), "client.protocol");
    EXPECT_EQ(shell_->call("people_blocks").value, held);
  }
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{});
}

// The PUT or DELETE goes through and the GET of the list after it fails. The command still answers
// success, since an error would tell the page that a change the server holds was not made; no list
// arrived, so there is no event.
TEST_F(SafetyCommands, a_change_the_server_made_is_answered_as_made_when_only_the_reload_fails) {
  struct Case {
    std::string command;
    std::string list;
  };
  const std::vector<Case> cases = {{"people_add_contact", "v1/me/contacts"},
                                   {"people_remove_contact", "v1/me/contacts"},
                                   {"people_block", "v1/me/blocks"},
                                   {"people_unblock", "v1/me/blocks"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    routes_.fail_next("GET", c.list, fake::FakeResponse::problem(500, "server.error"));
    auto answer = shell_->call(c.command, {{"userId", bob_id}});
    EXPECT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{}) << "nothing new was stored";
  }
}

TEST_F(SafetyCommands, a_refused_change_answers_the_server_code_and_reloads_nothing) {
  const std::size_t lists_before = server_.requests_to("GET", "/v1/me/blocks").size();
  auto self = shell_->call("people_block", {{"userId", alice_id}});
  EXPECT_EQ(self.value["code"], "block.self") << self.value;
  auto unknown = shell_->call("people_add_contact", {{"userId", request_chat}});
  EXPECT_EQ(unknown.value["code"], "user.not_found") << unknown.value;
  routes_.fail_next("POST", "v1/conversations/" + request_chat + "/request/accept",
                    fake::FakeResponse::problem(404, "request.not_found"));
  add_request_row(request_chat, bob_id);
  auto accept = shell_->call("chat_accept_request", {{"conversationId", request_chat}});
  EXPECT_EQ(accept.value["code"], "request.not_found") << accept.value;
  EXPECT_TRUE(client_->chat().with([&](const chat::ChatState& s) {
    return s.list.conversations.at(*chat::Uuid::parse(request_chat)).request.has_value();
  })) << "the request card stays";
  EXPECT_EQ(server_.requests_to("GET", "/v1/me/blocks").size(), lists_before);
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{});
}

// The rows go by who made the request, so bob's two leave while alice's own and carol's stay. Both
// removals come before blocks in the event list: the chats are dropped without waiting for the
// reloaded list.
TEST_F(SafetyCommands, blocking_forgets_the_persons_requests_before_the_list_arrives) {
  const std::string second = "5e000000-0000-4000-8000-00000000000b";
  const std::string own = "5e000000-0000-4000-8000-00000000000c";
  const std::string carols = "5e000000-0000-4000-8000-00000000000d";
  add_request_row(request_chat, bob_id);
  add_request_row(second, bob_id);
  add_request_row(own, alice_id);
  add_request_row(carols, carol_id);
  ASSERT_TRUE(shell_->call("people_block", {{"userId", bob_id}}).ok);
  EXPECT_EQ(chat_event_kinds(),
            (std::vector<std::string>{"conversation_removed", "conversation_removed", "blocks"}));
  EXPECT_FALSE(holds_chat(request_chat));
  EXPECT_FALSE(holds_chat(second));
  EXPECT_TRUE(holds_chat(own)) << "a request the signed-in person made stays";
  EXPECT_TRUE(holds_chat(carols));
}

TEST_F(SafetyCommands, answering_a_request_clears_it_or_forgets_the_chat) {
  add_request_row(request_chat, bob_id);
  // Accepting keeps the row and drops its request; declining below removes the row itself.
  ASSERT_TRUE(shell_->call("chat_accept_request", {{"conversationId", request_chat}}).ok);
  const auto events = shell_->events_named("qz://chat");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().payload["kind"], "conversation");
  EXPECT_FALSE(events.back().payload["item"].contains("request"))
      << "the row is sent without the answered request";
  chat_event_kinds();

  // The server accepts this id although no row is held here, so the command succeeds with nothing
  // to change.
  const std::string unknown = "5e000000-0000-4000-8000-00000000000e";
  ASSERT_TRUE(shell_->call("chat_accept_request", {{"conversationId", unknown}}).ok);
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{}) << "no row, no event";

  ASSERT_TRUE(shell_->call("chat_decline_request", {{"conversationId", request_chat}}).ok);
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{"conversation_removed"});
  EXPECT_FALSE(holds_chat(request_chat));
}

// The holds make the order of the answers certain. The first refresh asks before bob is blocked
// and the second after, yet the second is answered first; the late first answer must not overwrite
// the newer list.
TEST_F(SafetyCommands, two_block_refreshes_answered_in_reverse_order_store_the_later_once) {
  auto first_hold = fake::FakeHold::create();
  auto second_hold = fake::FakeHold::create();
  routes_.hold_next("v1/me/blocks", first_hold);
  routes_.hold_next("v1/me/blocks", second_hold);
  const auto refresh = [&] {
    return boost::asio::co_spawn(shell_->runtime.executor(), chat::safety_refresh_blocks(*client_),
                                 boost::asio::use_future);
  };
  const std::size_t before = server_.requests().size();
  auto first = refresh();
  // The second refresh starts once the server has the first request, so the first hold belongs to
  // the first refresh.
  ASSERT_TRUE(server_.wait_for_requests(before + 1, std::chrono::seconds(30)));
  routes_.add_block(alice_id, bob_id);
  auto second = refresh();
  ASSERT_TRUE(server_.wait_for_requests(before + 2, std::chrono::seconds(30)));
  // Waiting for second.get() before the first hold is released means the newer list is already
  // stored when the older answer comes in.
  second_hold->release();
  EXPECT_TRUE(second.get());
  first_hold->release();
  EXPECT_TRUE(first.get()) << "an overtaken refresh still succeeds";

  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{"blocks"});
  const json blocks = shell_->call("people_blocks").value;
  ASSERT_EQ(blocks.size(), 1u) << "the held list is the later one's: " << blocks;
  EXPECT_EQ(blocks[0]["user"]["id"], bob_id);
}

TEST_F(SafetyCommands, the_contact_link_follows_the_signed_in_person) {
  auto link = shell_->call("people_my_link");
  ASSERT_TRUE(link.ok) << link.value;
  EXPECT_EQ(link.value, server_.base_url() + "u/alice");
  auto qr = shell_->call("people_my_link_qr");
  ASSERT_TRUE(qr.ok) << qr.value;
  EXPECT_TRUE(qr.value.get<std::string>().starts_with("data:image/svg+xml;base64,"));

  ASSERT_TRUE(shell_->call("auth_sign_out").ok);
  EXPECT_EQ(shell_->call("people_my_link").value, nullptr);
  EXPECT_EQ(shell_->call("people_my_link_qr").value["code"], "client.wrong_state");
  EXPECT_EQ(shell_->call("people_find", {{"query", "  "}}).value["code"], "user.not_found")
      << "an empty query is refused before the sign-in check";
  EXPECT_EQ(shell_->call("people_find", {{"query", "bob"}}).value["code"], "client.wrong_state");
}

// Starts from a spam report on request_chat with no target and lets fields replace or add keys. A
// null in fields stays in the draft as null, which isn't the same as leaving the key out.
json draft(json fields) {
  json value = {{"conversation_id", request_chat}, {"reason", "spam"}};
  value.update(fields);
  return {{"draft", value}};
}

TEST_F(SafetyCommands, the_preview_chooses_the_context_of_a_message_or_a_persons_last_five) {
  // 1..9 by bob and carol; 4 is a system message and 6 is deleted.
  for (std::int64_t seq = 1; seq <= 9; ++seq) {
    put_message(request_chat, seq, seq % 3 == 0 ? carol_id : bob_id,
                seq == 4 ? core::MessageKind::system : core::MessageKind::text, seq == 6);
  }
  put_message("5e000000-0000-4000-8000-0000000000ff", 20, bob_id);
  struct Case {
    json fields;
    std::vector<std::int64_t> seqs;
  };
  // A message brings up to four others before it, passing over system and deleted ones: 8 gives 2,
  // 3, 5, 7, 8, without 4 and 6. The reported message itself is kept even when it is one of these,
  // as the cases for 6 and 4 show. With message_id set, user_id isn't fallen back on, so message
  // 20, which lies in another chat, gives nothing; with it null or absent, the person's own
  // messages count, and bob's 4 and carol's 6 drop out.
  const std::vector<Case> cases = {
      {{{"message_id", message_id(3)}}, {1, 2, 3}},
      {{{"message_id", message_id(8)}}, {2, 3, 5, 7, 8}},
      {{{"message_id", message_id(6)}}, {1, 2, 3, 5, 6}},
      {{{"message_id", message_id(4)}, {"reason", "other"}, {"block", true}}, {1, 2, 3, 4}},
      {{{"message_id", message_id(20)}, {"user_id", bob_id}}, {}},
      {{{"message_id", nullptr}, {"user_id", bob_id}}, {1, 2, 5, 7, 8}},
      {{{"user_id", carol_id}}, {3, 9}},
      {json::object(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    auto answer = shell_->call("report_preview", draft(c.fields));
    ASSERT_TRUE(answer.ok) << answer.value;
    std::vector<std::int64_t> seqs;
    for (const json& message : answer.value) seqs.push_back(message["seq"].get<std::int64_t>());
    EXPECT_EQ(seqs, c.seqs);
  }
  // Bob now has 1, 2, 5, 7, 8, 10 and 11 that count; the newest five run from 5 to 11.
  put_message(request_chat, 10, bob_id);
  put_message(request_chat, 11, bob_id);
  auto newest = shell_->call("report_preview", draft({{"user_id", bob_id}}));
  ASSERT_EQ(newest.value.size(), 5u) << "a person's newest five, oldest first";
  EXPECT_EQ(newest.value[0]["seq"], 5);
  EXPECT_EQ(newest.value[4]["seq"], 11);
}

TEST_F(SafetyCommands, a_report_carries_what_the_preview_showed_within_its_limits) {
  core::Message& long_one = put_message(request_chat, 1, bob_id);
  long_one.body = std::string(10000, 'x');
  core::Message& files = put_message(request_chat, 2, bob_id);
  files.body = "";
  // 25 files against a limit of 20. The first has a 300-character name, cut to 255, and no content
  // type, so its mime key is left out; the second goes through unchanged.
  for (int i = 0; i < 25; ++i) {
    core::Attachment file;
    file.filename = i == 0 ? std::string(300, 'n') : "f" + std::to_string(i);
    if (i != 0) file.content_type = "image/png";
    file.size_bytes = i;
    files.attachments.push_back(file);
  }
  // Both targets are given on purpose: message_id wins and user_id is not sent.
  ASSERT_TRUE(
      shell_->call("report_send", draft({{"message_id", message_id(2)}, {"user_id", carol_id}}))
          .ok);
  const json sent = last_report();
  EXPECT_EQ(sent["message_id"], message_id(2));
  EXPECT_FALSE(sent.contains("user_id")) << "a message report names no person";
  EXPECT_FALSE(sent.contains("block"));
  EXPECT_FALSE(sent.contains("comment"));
  ASSERT_EQ(sent["messages"].size(), 2u) << sent;
  EXPECT_EQ(sent["messages"][0]["body"].get<std::string>().size(), 8000u);
  const json& reported = sent["messages"][1];
  EXPECT_FALSE(reported.contains("body")) << "an empty body is left out";
  ASSERT_EQ(reported["files"].size(), 20u);
  EXPECT_EQ(reported["files"][0]["name"].get<std::string>().size(), 255u);
  EXPECT_FALSE(reported["files"][0].contains("mime"));
  EXPECT_EQ(reported["files"][1], (json{{"name", "f1"}, {"mime", "image/png"}, {"size", 1}}));

  // One letter of two UTF-8 bytes: 1000 of them are 2000 bytes and still accepted, so the comment
  // limit counts characters.
  const std::string arabic_letter = "\xd8\xb9";
  std::string arabic;
  for (int i = 0; i < 1000; ++i) arabic += arabic_letter;
  struct Case {
    json comment;
    std::optional<std::string> sent_comment;  // none: refused
  };
  // The limit is 1000 after trimming: 150 + 900 + 150 is 1200 as typed but 900 once trimmed, and
  // passes. For blank and null comments the check below reads a missing key as empty, so it holds
  // whether the key is absent or empty.
  const std::vector<Case> cases = {
      {std::string(1000, 'c'), std::string(1000, 'c')},
      {std::string(1001, 'c'), std::nullopt},
      {std::string(150, ' ') + std::string(900, 'c') + std::string(150, ' '),
       std::string(900, 'c')},
      {arabic, arabic},
      {"   ", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment.dump().substr(0, 40));
    const std::size_t before = server_.requests_to("POST", "/v1/reports").size();
    auto answer = shell_->call("report_send", draft({{"user_id", bob_id}, {"comment", c.comment}}));
    if (!c.sent_comment) {
      EXPECT_EQ(answer.value["code"], "report.comment_too_long") << answer.value;
      EXPECT_EQ(server_.requests_to("POST", "/v1/reports").size(), before);
      continue;
    }
    ASSERT_TRUE(answer.ok) << answer.value;
    const json body = last_report();
    EXPECT_EQ(body.value("comment", ""), *c.sent_comment);
    EXPECT_EQ(body["user_id"], bob_id);
  }
}

TEST_F(SafetyCommands, a_report_without_a_target_fails_first_and_a_bad_draft_is_refused) {
  ASSERT_TRUE(shell_->call("auth_sign_out").ok);
  // Three things are wrong at once: no target, a comment over the limit and no session. The answer
  // is report.target, so the target is checked before the other two.
  auto target = shell_->call("report_send", draft({{"comment", std::string(2000, 'c')}}));
  EXPECT_EQ(target.value["code"], "report.target") << target.value;
  auto signed_out = shell_->call("report_send", draft({{"user_id", bob_id}}));
  EXPECT_EQ(signed_out.value["code"], "client.wrong_state") << signed_out.value;
  // Each draft has one bad field: a reason in the wrong case, a reason that is a number, a null
  // block, a null conversation. They are refused with a plain string, not an error object, and
  // that while signed out, so no session is needed to get that far.
  for (const json& bad : {draft({{"reason", "Spam"}}), draft({{"reason", 0}}),
                          draft({{"block", nullptr}}), draft({{"conversation_id", nullptr}})}) {
    auto answer = shell_->call("report_preview", bad);
    EXPECT_FALSE(answer.ok) << bad.dump();
    EXPECT_TRUE(answer.value.is_string()) << bad.dump();
  }
  EXPECT_TRUE(server_.requests_to("POST", "/v1/reports").empty());
}

TEST_F(SafetyCommands, blocking_through_a_report_forgets_the_direct_chats_and_reloads_the_list) {
  const std::string direct = "5e000000-0000-4000-8000-0000000000d1";
  // A direct chat with bob, known by its kind and other_user, with no request in it; request_chat
  // differs, being carol's request with a message from bob.
  client_->chat().with([&](chat::ChatState& s) {
    core::ConversationSummary row;
    row.id = *chat::Uuid::parse(direct);
    row.kind = core::ConversationKind::dm;
    core::User bob;
    bob.id = *chat::Uuid::parse(bob_id);
    row.other_user = bob;
    s.list.conversations.insert_or_assign(row.id, row);
  });
  add_request_row(request_chat, carol_id);
  put_message(request_chat, 1, bob_id);

  routes_.fail_next("POST", "v1/reports", fake::FakeResponse::problem(422, "report.self"));
  auto refused =
      shell_->call("report_send", draft({{"message_id", message_id(1)}, {"block", true}}));
  EXPECT_EQ(refused.value["code"], "report.self");
  EXPECT_TRUE(holds_chat(direct)) << "a refused report forgets nothing";
  EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{});

  ASSERT_TRUE(
      shell_->call("report_send", draft({{"message_id", message_id(1)}, {"block", true}})).ok);
  EXPECT_EQ(last_report()["block"], true);
  EXPECT_FALSE(holds_chat(direct)) << "the reported message's sender is the one blocked";
  // Bob wrote in this chat, but it is neither a direct chat with him nor his request, so it stays.
  EXPECT_TRUE(holds_chat(request_chat));
  EXPECT_EQ(chat_event_kinds(), (std::vector<std::string>{"conversation_removed", "blocks"}));

  // Message 99 isn't held here, so its sender can't be looked up in the timeline, and the reload
  // fails as well; the server took the report, and that decides the answer.
  routes_.fail_next("GET", "v1/me/blocks", fake::FakeResponse::problem(500, "server.error"));
  auto unheld =
      shell_->call("report_send", draft({{"message_id", message_id(99)}, {"block", true}}));
  EXPECT_TRUE(unheld.ok) << "a failed reload after an accepted report is no failure: "
                         << unheld.value;
}

// No server or session is needed: the link is made from text alone. A base ending in /a/?q=1#f/ is
// cut at the ?, leaving /a/, then loses its slash and gains /u/ann; the slash after #f belongs to
// the fragment and doesn't count. An empty username still gives a link, ending in /u/.
TEST(ContactLinkText, drops_query_fragment_and_every_trailing_slash) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"https://chat.example/", "ann", "https://chat.example/u/ann"},
      {"https://chat.example///", "ann", "https://chat.example/u/ann"},
      {"https://chat.example/base/", "ann", "https://chat.example/base/u/ann"},
      {"https://chat.example/base/?tenant=1", "ann", "https://chat.example/base/u/ann"},
      {"https://chat.example/#top", "ann", "https://chat.example/u/ann"},
      {"https://chat.example/a/?q=1#f/", "ann", "https://chat.example/a/u/ann"},
      {"https://chat.example/", "", "https://chat.example/u/"},
  };
  for (const auto& [base, username, link] : cases) {
    EXPECT_EQ(chat::contact_link_text(base, username), link) << base;
  }
}

TEST_F(SafetyCommands, a_session_ending_answer_signs_out_in_each_command_group) {
  const std::vector<std::pair<std::string, json>> cases = {
      {"people_add_contact", {{"userId", bob_id}}},
      {"people_block", {{"userId", bob_id}}},
      {"chat_accept_request", {{"conversationId", request_chat}}},
      {"people_find", {{"query", "bob"}}},
      {"report_send", draft({{"user_id", bob_id}})},
  };
  for (const auto& [command, args] : cases) {
    SCOPED_TRACE(command);
    auth_.fail_next("v1/me", fake::FakeResponse::problem(401, "auth.session_revoked"));
    auto answer = shell_->call(command, args);
    EXPECT_EQ(answer.value["code"], "auth.session_revoked") << answer.value;
    // The first call passes on the server's code and ends the session, so the same call now stops
    // at the sign-in check; signing in again gives the next case a session to lose.
    auto after = shell_->call(command, args);
    EXPECT_EQ(after.value["code"], "client.wrong_state") << after.value;
    ASSERT_TRUE(shell_->call("auth_sign_in", {{"login", "alice"}, {"password", "pw"}}).ok);
  }
}

}  // namespace
}  // namespace zelto::desktop
