// Every road the client takes meets a route of the scenario server: every command of the command
// table that reaches the server is run through the dispatcher, in a person's order, against the
// demo's world, with the live connection's own requests (ticket, policy, limits, catch-up)
// beside them, and the local-file scheme's fetches (photos, link-preview pictures, sticker
// files). No request may meet "route.not_found", and each command answers as the company's
// server would let it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/uuid.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/file_scheme/scheme_state.hpp"
#include "tests/demo/scenario_fixture.hpp"
#include "tests/support/file_scheme_answer.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

std::string fresh_uuid() {
  // Static, so the generator is seeded once and later calls carry on its sequence.
  static std::mt19937_64 random{std::random_device{}()};
  core::Uuid::Bytes bytes;
  // Each draw has 64 bits, of which the cast keeps the lowest eight.
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return core::Uuid::v4_from_random(bytes).to_string();
}

using testing_support::Answer;

// The error code of a failed answer, or the whole answer where it has none.
std::string code_of(const Answer& answer) {
  // The type is tested first because an answer may also be a plain string or null, which has no
  // keys to ask for.
  if (answer.value.is_object() && answer.value.contains("code")) {
    return answer.value["code"].get<std::string>();
  }
  return answer.value.dump();
}

// One command as the page would send it, or (a `command` of the form "qz-file KIND", the
// arguments {"path"}) a fetch of the page through the local-file scheme; `expect` the code the
// command fails with (the status the fetch answers), or empty for success.
struct Road {
  std::string command;
  // A function and not a ready value: it runs just before its command, so it can use ids that did
  // not exist when the table was built, wait for the server, or note a new id for later roads.
  std::function<json()> args;
  std::string expect;
};

// Keeps what the roads share. Helpers that look something up read the scenario server's state
// directly, since many commands answer before their request has gone out; `kept_` then carries the
// ids found from one road to the next.
class RouteCoverage : public testing_support::ScenarioTest {
 protected:
  RouteCoverage() : ScenarioTest("zelto-route-coverage") {}

  void SetUp() override {
    start_core();
    // The outgoing message of the run, with its client id known before it is sent.
    sent_ = fresh_uuid();
    // Both ids are fixed before the first road, because several later roads find the messages by
    // them.
    scheduled_ = fresh_uuid();
  }

  // After the first sign-in: the live connection, and a second session of the account's (its
  // other computer) for the session list to revoke.
  void sign_in_done() {
    auto core = ready_core(shell_->states);
    // Fatal, as the next line dereferences the core. It leaves this helper alone, though; the loop
    // over the roads goes on.
    ASSERT_TRUE(core);
    client_ = (*core)->client;
    start_live();
    // The second login is handed straight to the server's sign-in handler and does not pass
    // through the client, so the client's own session is not the one noted here. `security_revoke`
    // ends the noted one later.
    fake::CapturedRequest other;
    other.body = json{{"username", fake::demo_login}, {"password", fake::demo_password}}.dump();
    const auto answer = json::parse(scenario_.auth.login(other).body);
    kept_["other_session"] = answer["session"]["id"].get<std::string>();
  }

  // Once the live connection is back after a sign-in that kept its device id, the key
  // service's inbox has been read since the server's `since`-th request (after its
  // configuration, when the engine opened).
  void encrypted_inbox_read(std::size_t since) {
    const auto read = [&] {
      // One snapshot is taken per look, so both ends of the search belong to the same list while
      // further requests come in. The snapshot cannot be shorter than `since`, as that was the
      // length of the same list earlier.
      const auto requests = scenario_.server.requests();
      return std::any_of(requests.begin() + static_cast<std::ptrdiff_t>(since), requests.end(),
                         [](const fake::CapturedRequest& r) {
                           return r.method == "GET" && r.path == "/v1/e2e/inbox";
                         });
    };
    EXPECT_TRUE(server_reaches(read)) << "the live connection never read the encrypted inbox";
  }

  // What later roads need from an answer or from what the server now holds.
  void keep_from(const std::string& command, const Answer& answer) {
    // After a failed command nothing is kept. A later road that reads the missing key gets an
    // empty string from `kept_` and most likely fails too, so look at the first failure.
    if (!answer.ok) return;
    if (command == "folder_create") {
      // The id is looked up on the server by the name that the `folder_create` road sends; change
      // the name in one place and the other must follow.
      const json folders = scenario_.organising.folders(fake::demo_person_id);
      for (const auto& folder : folders["folders"]) {
        if (folder["name"] == "Arabic") kept_["folder"] = folder["id"].get<std::string>();
      }
      ASSERT_TRUE(kept_.contains("folder")) << folders.dump();
    }
    if (command == "create_invite") kept_["invite"] = answer.value["code"].get<std::string>();
    // `kept_["file"]` is the client id that the road's arguments stored just before the send. The
    // call waits until the message is posted, so the roads that fetch or save the file find it on
    // the server.
    if (command == "chat_send_file") kept_["attachment"] = posted_attachment(kept_["file"]);
    // An album is one message with several attachments, and this keeps the id of the first.
    if (command == "chat_send_album") kept_["picture"] = posted_attachment(kept_["album"]);
    if (command == "sticker_pack_create") kept_["pack"] = answer.value["id"].get<std::string>();
    if (command == "sticker_add") kept_["sticker"] = answer.value["id"].get<std::string>();
    if (command == "space_create") {
      // The answer may be the bare id or an object holding it, and both forms are read.
      kept_["lab"] = answer.value.is_string() ? answer.value.get<std::string>()
                                              : answer.value["id"].get<std::string>();
    }
  }

  // The scheduled message's id, once the server has it: the send command answers once the
  // message is queued, and the post follows.
  std::string scheduled_id() {
    // Declared outside the wait so that the last list looked at is still there afterwards. The
    // wait can end without a record, hence the second check before `back()`.
    std::vector<std::string> records;
    server_reaches([&] {
      records = scenario_.sending.scheduled();
      return !records.empty();
    });
    if (!records.empty()) return json::parse(records.back())["id"].get<std::string>();
    ADD_FAILURE() << "the scheduled message was never posted";
    // An empty id lets the table go on; the failure recorded above explains the error that the
    // next command then gives.
    return "";
  }

  // The first attachment of the message with that client id, once it has been posted: a send
  // command answers once the file is queued, and the upload and the post follow.
  std::string posted_attachment(const std::string& client_msg_id) {
    std::string id;
    // The condition fills `id` as a side effect: each look walks through the chats anew until a
    // message with the client id has at least one attachment.
    server_reaches([&] {
      scenario_.chats.read([&](const std::vector<fake::ChatConversation>& chats, const auto&) {
        for (const auto& chat : chats) {
          for (const auto& m : chat.messages) {
            // A message can be there without attachments, so the key is tested before `at`, which
            // would throw.
            if (m.client_msg_id != client_msg_id || !m.extra_json.contains("attachments")) {
              continue;
            }
            // The value is stored as JSON text, so it has to be parsed before the first entry can
            // be read.
            const json attachments = json::parse(m.extra_json.at("attachments"));
            if (!attachments.empty()) id = attachments[0]["id"].get<std::string>();
          }
        }
      });
      return !id.empty();
    });
    EXPECT_FALSE(id.empty()) << "the file of " << client_msg_id << " was never posted";
    return id;
  }

  // The local-file scheme's answer to the page's GET of `path`.
  FileAnswer fetch(const std::string& path) {
    // The request has the form of a plain GET of the page, and its third field, left empty here,
    // is optional.
    FileSchemeRequest request{"GET", path, std::nullopt, std::string("qz://localhost")};
    return testing_support::answer_file_request(shell_->states, shell_->runtime, scheme_,
                                                std::move(request));
  }

  // The id of the preview made for the message, once the server has made it.
  std::string preview_of(const std::string& chat, const std::string& text) {
    // The preview is made apart from the message itself; reading before that work is idle could
    // find the message without it.
    scenario_.previews.wait_idle();
    const auto made = message(chat, text).extra_json;
    // Without a preview the id is empty, so the fetch asks for "/l/" with nothing behind it and
    // the road reports the failure.
    if (!made.contains("link_preview")) return "";
    return json::parse(made.at("link_preview"))["id"].get<std::string>();
  }

  // Gives the id of the person's current photo, or an empty string when the person is unknown or
  // has none.
  std::string photo_of(const std::string& user) {
    std::string id;
    scenario_.chats.read([&](const auto&, const std::vector<fake::ChatUser>& users) {
      for (const auto& u : users) {
        // `photo_json` is optional and holds JSON text: it is tested, then dereferenced, then
        // parsed.
        if (u.id == user && u.photo_json) id = json::parse(*u.photo_json)["id"].get<std::string>();
      }
    });
    return id;
  }

  // One state serves the four kinds of fetch for the whole run, as it would for one window.
  FileSchemeState scheme_;
  // A value a later road needs, taken from the server's state or an earlier answer.
  std::map<std::string, std::string> kept_;
  // Client id of the message that the roads on editing, reacting, pinning, forwarding and deleting
  // work on.
  std::string sent_;
  std::string scheduled_;
  json last_answer_;
};

std::string picture_png() {
  // A PNG header is all the client looks at before it uploads a picture.
  static constexpr char header[] =
      "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0";
  // The header contains zero bytes, so its length must be given; built from the pointer alone, the
  // string would end at the first of them. `sizeof` also counts the closing zero, hence the minus
  // one: 29 bytes of header and 400 of filler make 429.
  return std::string(header, sizeof header - 1) + std::string(400, 'p');
}

TEST_F(RouteCoverage, every_command_meets_a_route_and_answers_as_the_server_would) {
  const std::string omar = fake::demo_sender_id;
  const std::string maya = fake::demo_person_id;
  // These are still empty while the table is built. The lambdas capture them by reference, and
  // they are filled below, before the first road runs; captured by value they would stay empty.
  std::string dm, design, riyadh, channel, lunch, saved, sara, daniel, hana;

  // The order is part of the test: roads depend on what earlier ones created, renamed, kept or
  // deleted. Move or remove one only after checking which later roads use its chat, its title or
  // its `kept_` entry.
  const std::vector<Road> roads = {
      // Signing in, and the list and chats as the window opens them.
      {"auth_state", [] { return json::object(); }, ""},
      {"signup_config", [] { return json::object(); }, ""},
      {"auth_sign_in",
       [] {
         return json{{"login", fake::demo_login}, {"password", fake::demo_password}};
       },
       ""},
      {"auth_restore", [] { return json::object(); }, ""},
      {"chat_snapshot", [] { return json::object(); }, ""},
      {"chat_refresh", [] { return json::object(); }, ""},
      {"chat_nudge", [] { return json::object(); }, ""},
      {"folders_refresh", [] { return json::object(); }, ""},
      {"spaces_refresh", [] { return json::object(); }, ""},
      {"stickers_refresh", [] { return json::object(); }, ""},
      {"people_contacts", [] { return json::object(); }, ""},
      {"people_blocks", [] { return json::object(); }, ""},
      {"chat_open",
       [&] {
         return json{{"conversationId", dm}};
       },
       ""},
      {"chat_load_older",
       [&] {
         return json{{"conversationId", dm}};
       },
       ""},
      {"chat_load_newer",
       [&] {
         return json{{"conversationId", dm}};
       },
       ""},
      {"chat_load_latest",
       [&] {
         return json{{"conversationId", dm}};
       },
       ""},
      {"chat_jump_to",
       [&] {
         return json{{"conversationId", dm}, {"seq", 1}};
       },
       ""},
      {"chat_shared",
       [&] {
         return json{{"conversationId", dm}, {"kind", "links"}};
       },
       ""},
      {"chat_pins",
       [&] {
         return json{{"conversationId", dm}};
       },
       ""},
      // Without a device id the engine does not open; the reset needs none.
      {"e2e_begin_setup", [] { return json::object(); }, "e2e.no_device"},
      {"e2e_finish_setup",
       [] {
         // The inner pairs begin with a number, so the JSON library makes a list of two-element
         // arrays: [[0,"abandon"],[1,"ability"],[2,"able"]]. Pairs that all begin with a string
         // would become an object.
         return json{{"typed", {{0, "abandon"}, {1, "ability"}, {2, "able"}}}};
       },
       "e2e.no_device"},
      {"e2e_recover",
       [] {
         return json{{"words", "abandon ability able"}};
       },
       "e2e.no_device"},
      // Refused, so the person stays signed in for the roads after it.
      {"e2e_start_over",
       [] {
         return json{{"password", "not the demo password"}};
       },
       "password.current_wrong"},
      // The first sign-in, like the demo's before the program's first start, finds no data
      // folder to keep the device id its answer names in: the engine does not open, and nothing
      // reaches the key service.
      {"e2e_start",
       [&] {
         return json{{"conversationId", dm}};
       },
       "e2e.no_device"},
      {"e2e_accept_key_change",
       [&] {
         return json{{"conversationId", dm}};
       },
       "e2e.no_device"},
      // No engine was opened: no chat has encrypted people here, and no request is made.
      {"e2e_chat_people",
       [&] {
         return json{{"conversationId", dm}};
       },
       ""},
      {"e2e_my_devices", [] { return json::object(); }, ""},
      // The demo offers no encryption: a call's media keys come from the chat's group, so a start
      // or a join ends there, and no call is current for its keys.
      {"call_live",
       [&] {
         return json{{"conversationId", design}};
       },
       ""},
      {"call_peer",
       [&] {
         return json{{"conversationId", dm}};
       },
       ""},
      {"call_start",
       [&] {
         return json{{"conversationId", dm}, {"video", false}};
       },
       "e2e.no_device"},
      {"call_start_group",
       [&] {
         return json{{"conversationId", design}, {"video", true}};
       },
       "e2e.no_device"},
      {"call_join",
       [&] {
         // Neither start above got as far as making a call, so the call roads use a fixed id that
         // belongs to none.
         return json{{"callId", "ca110000-0000-4000-8000-000000000001"}};
       },
       "e2e.no_device"},
      {"call_keys",
       [&] {
         return json{{"callId", "ca110000-0000-4000-8000-000000000001"}};
       },
       "client.wrong_state"},
      {"call_mute",
       [&] {
         // Muting somebody in that call still counts as a success, and so do removing, declining
         // and leaving; only asking for its keys is refused.
         return json{{"callId", "ca110000-0000-4000-8000-000000000001"},
                     {"userId", sara},
                     {"sources", {"microphone"}}};
       },
       ""},
      {"call_remove",
       [&] {
         return json{{"callId", "ca110000-0000-4000-8000-000000000001"}, {"userId", sara}};
       },
       ""},
      {"call_decline",
       [&] {
         return json{{"callId", "ca110000-0000-4000-8000-000000000001"}};
       },
       ""},
      {"call_leave",
       [&] {
         return json{{"callId", "ca110000-0000-4000-8000-000000000001"}};
       },
       ""},
      {"call_abandon", [] { return json::object(); }, ""},
      // Device linking opens the engine first, which the demo's computer cannot.
      {"e2e_links", [] { return json::object(); }, "e2e.no_device"},
      {"e2e_link_approve",
       [] {
         return json{{"linkId", "11111111-0000-4000-8000-00000000111a"}, {"code", "123456"}};
       },
       "e2e.no_device"},
      {"e2e_link_offer",
       [] {
         return json{{"linkId", "11111111-0000-4000-8000-00000000111a"}};
       },
       "e2e.no_device"},
      {"e2e_link_approve_step", [] { return json::object(); }, "e2e.no_device"},
      {"e2e_link_abort", [] { return json::object(); }, "e2e.no_device"},
      {"e2e_status", [] { return json::object(); }, "e2e.no_device"},
      {"e2e_required", [] { return json::object(); }, "e2e.no_device"},
      // Linking this computer as a new one needs the engine open first.
      {"e2e_link_begin", [] { return json::object(); }, "e2e.no_device"},
      {"e2e_link_step", [] { return json::object(); }, "e2e.no_device"},
      {"e2e_link_moved", [] { return json::object(); }, "e2e.no_device"},
      {"e2e_link_cancel", [] { return json::object(); }, "e2e.no_device"},
      // Polls go only into encrypted chats; a plain message is no poll to vote in.
      {"chat_send_poll",
       [&] {
         return json{{"conversationId", lunch},
                     {"question", "Tacos or soup?"},
                     {"options", {"Tacos", "Soup"}},
                     {"multi", false}};
       },
       "poll.encrypted_only"},
      {"chat_vote",
       [&] {
         return json{{"messageId", message(lunch, "Tacos today?").id}, {"choices", {0}}};
       },
       "poll.not_found"},
      {"e2e_remove_device",
       [] {
         return json{{"deviceId", "dddddddd-0000-4000-8000-00000000d0e1"}};
       },
       ""},
      {"chat_mark_read",
       [&] {
         return json{{"conversationId", dm}, {"seq", 3}};
       },
       ""},
      {"chat_typing",
       [&] {
         return json{{"conversationId", dm}, {"action", "typing"}};
       },
       ""},
      {"chat_receipts",
       [&] {
         // The message is found by its text in the demo's world, so the wording has to match that
         // world exactly.
         return json{{"messageId", message(dm, "It did, all green.").id}};
       },
       ""},
      {"chat_load_details",
       [&] {
         return json{{"conversationIds", {design, riyadh, channel}}};
       },
       ""},
      {"chat_members_page",
       [&] {
         return json{{"conversationId", design}, {"query", ""}};
       },
       ""},
      {"chat_saved", [] { return json::object(); }, ""},
      {"users_get",
       [&] {
         return json{{"userId", omar}};
       },
       ""},
      {"users_search",
       [] {
         return json{{"query", "sar"}};
       },
       ""},
      {"people_find",
       [] {
         return json{{"query", "sara"}};
       },
       ""},
      {"chat_search",
       [] {
         // Here the inner pairs all begin with a string, so "query" becomes an object with the
         // keys "q" and "facets".
         return json{{"query", {{"q", "icons"}, {"facets", true}}}};
       },
       ""},
      {"chat_link_preview",
       [] {
         return json{{"text", "see https://example.invalid/x"}};
       },
       ""},

      // Writing and changing messages. A direct chat's first message would start its encryption,
      // which this computer without a device id cannot: the send is answered once queued, and its
      // entry fails without anything going out in the clear.
      {"chat_send",
       [&] {
         return json{{"conversationId", dm},
                     {"clientMsgId", fresh_uuid()},
                     {"body", "Not in the clear"},
                     {"options", json::object()}};
       },
       ""},
      {"chat_send",
       [&] {
         // This message has an id known in advance and goes to the group, where it really is
         // posted; the next eight roads build on it.
         return json{{"conversationId", lunch},
                     {"clientMsgId", sent_},
                     {"body", "Checking every road https://handbook.acme.example/onboarding"},
                     {"options", json::object()}};
       },
       ""},
      // The message went out: there is nothing to retry or discard, and nothing is sent.
      {"chat_retry",
       [&] {
         return json{{"clientMsgId", sent_}};
       },
       ""},
      {"chat_discard",
       [&] {
         return json{{"clientMsgId", sent_}};
       },
       ""},
      {"chat_edit",
       [&] {
         // Looked up by client id and not by text, because this very road replaces the text.
         return json{{"messageId", posted(lunch, sent_).id}, {"body", "Checked every road"}};
       },
       ""},
      {"chat_react",
       [&] {
         return json{{"messageId", posted(lunch, sent_).id}, {"emoji", "👍"}, {"on", true}};
       },
       ""},
      {"chat_pin",
       [&] {
         return json{{"messageId", posted(lunch, sent_).id}, {"on", true}};
       },
       ""},
      {"chat_forward",
       [&] {
         // The assignment inside the list notes the copy's client id while the arguments are
         // built, since the next road needs it. The extra pair of braces makes "items" an array
         // with one object in it.
         return json{{"to", design},
                     {"items",
                      {{{"message_id", posted(lunch, sent_).id},
                        {"client_msg_id", kept_["forwarded"] = fresh_uuid()}}}},
                     {"silent", false}};
       },
       ""},
      {"chat_delete",
       [&] {
         // Deletes the forwarded copy in the design chat; the original in the lunch chat is still
         // needed further down.
         return json{{"messageId", message(design, kept_["forwarded"]).id}};
       },
       ""},
      {"chat_save_draft",
       [&] {
         return json{{"conversationId", design}, {"draft", {{"text", "Half a thought"}}}};
       },
       ""},
      {"chat_change_settings",
       [&] {
         return json{{"conversationId", dm},
                     {"change", {{"kind", "mute"}, {"until", "9999-12-31T23:59:59Z"}}}};
       },
       ""},
      {"chat_send",
       [&] {
         // Success tells only that the send was queued. Whether the channel takes the post is not
         // asked on this road.
         return json{{"conversationId", channel},
                     {"clientMsgId", fresh_uuid()},
                     {"body", "May I post here?"},
                     {"options", json::object()}};
       },
       ""},

      // Threads.
      {"chat_threads",
       [&] {
         return json{{"conversationId", design}};
       },
       ""},
      {"chat_open_thread",
       [&] {
         // The root is searched for by its text again on each thread road, so no id has to be kept
         // between them.
         return json{
             {"rootId", message(design, "Which logo should go on the new landing page?").id}};
       },
       ""},
      {"chat_load_thread",
       [&] {
         return json{
             {"rootId", message(design, "Which logo should go on the new landing page?").id},
             {"older", true}};
       },
       ""},
      {"chat_follow_thread",
       [&] {
         return json{
             {"conversationId", design},
             {"rootId", message(design, "Which logo should go on the new landing page?").id},
             {"following", false}};
       },
       ""},
      {"chat_read_thread",
       [&] {
         // The reply supplies both values: the root it belongs to and the position up to which the
         // thread is read. Its root id is optional and is dereferenced, so the text must be that
         // of a reply inside a thread.
         const auto reply = message(design, "Round it is. I'll update the mock-ups.");
         return json{{"rootId", *reply.thread_root_id}, {"seq", reply.seq}};
       },
       ""},
      {"chat_close_thread", [] { return json::object(); }, ""},
      {"chat_close", [] { return json::object(); }, ""},

      // Scheduled messages.
      {"chat_send",
       [&] {
         // A date this far ahead keeps the message from falling due by itself before the roads
         // below have moved, edited and sent it.
         return json{{"conversationId", lunch},
                     {"clientMsgId", scheduled_},
                     {"body", "Later"},
                     {"options", {{"send_at", "2099-01-01T09:00:00Z"}}}};
       },
       ""},
      {"chat_scheduled",
       [&] {
         return json{{"conversationId", lunch}};
       },
       ""},
      {"chat_reschedule",
       [&] {
         // `scheduled_id` waits for the post to arrive, as the send above may have been answered
         // before it.
         return json{{"id", scheduled_id()}, {"sendAt", "2099-01-02T09:00:00Z"}};
       },
       ""},
      {"chat_edit_scheduled",
       [&] {
         return json{{"id", scheduled_id()}, {"body", "Later on"}};
       },
       ""},
      {"chat_send_scheduled_now",
       [&] {
         // Comes after the change of time and text, which need a message that is still waiting.
         return json{{"id", scheduled_id()}};
       },
       ""},
      {"chat_cancel_scheduled",
       [&] {
         // The message went out one road earlier, so cancelling is refused. The server must still
         // list the record at this point, or `scheduled_id` would find no id to send.
         return json{{"id", scheduled_id()}};
       },
       "scheduled.already_sent"},

      // Groups and their members.
      {"chat_create_group",
       [&] {
         // Daniel is left out here so that the road for adding members has somebody to add.
         return json{{"title", "Road crew"}, {"memberIds", {sara, omar, hana}}};
       },
       ""},
      {"chat_rename",
       [&] {
         // From here on the group is found under its new title, "Road crew 2"; a lookup by the old
         // one would no longer name it.
         return json{{"conversationId", chat_id("Road crew")}, {"title", "Road crew 2"}};
       },
       ""},
      {"chat_add_members",
       [&] {
         return json{{"conversationId", chat_id("Road crew 2")}, {"userIds", {daniel}}};
       },
       ""},
      {"chat_set_member_admin",
       [&] {
         return json{{"conversationId", chat_id("Road crew 2")}, {"userId", omar}, {"admin", true}};
       },
       ""},
      {"chat_restrict_member",
       [&] {
         // The restriction runs for 600 seconds, far longer than the steps between, so it is still
         // in force when the next road lifts it.
         return json{
             {"conversationId", chat_id("Road crew 2")}, {"userId", hana}, {"seconds", 600}};
       },
       ""},
      {"chat_unrestrict_member",
       [&] {
         return json{{"conversationId", chat_id("Road crew 2")}, {"userId", hana}};
       },
       ""},
      {"chat_update_moderation",
       [&] {
         return json{{"conversationId", chat_id("Road crew 2")},
                     {"update", {{"slow_mode_seconds", 30}}}};
       },
       ""},
      {"chat_remove_member",
       [&] {
         return json{{"conversationId", chat_id("Road crew 2")}, {"userId", daniel}};
       },
       ""},
      {"chat_transfer_ownership",
       [&] {
         // The roads that change members and moderation stand before this one, while the group is
         // still the signed-in person's own.
         return json{{"conversationId", chat_id("Road crew 2")}, {"userId", sara}};
       },
       ""},
      {"chat_leave",
       [&] {
         // Leaving comes after the handover, so the group keeps an owner.
         return json{{"conversationId", chat_id("Road crew 2")}};
       },
       ""},
      {"chat_create_group",
       [&] {
         // The first group has been handed over and left, so deleting a group needs a fresh one.
         return json{{"title", "Short lived"}, {"memberIds", {sara}}};
       },
       ""},
      {"chat_delete_group",
       [&] {
         return json{{"conversationId", chat_id("Short lived")}};
       },
       ""},
      {"chat_start_dm",
       [&] {
         return json{{"userId", daniel}};
       },
       ""},

      // Deleting, clearing, hiding.
      {"chat_hide_messages",
       [&] {
         return json{{"conversationId", lunch}, {"ids", {message(lunch, "Tacos today?").id}}};
       },
       ""},
      {"chat_delete_many",
       [&] {
         // The last use of the message sent above: the roads that edit, pin or forward it have to
         // stay before this.
         return json{{"conversationId", lunch}, {"ids", {posted(lunch, sent_).id}}};
       },
       ""},
      {"chat_clear",
       [&] {
         // No road after this looks up one of the lunch chat's older messages by text; those that
         // need one stand above.
         return json{{"conversationId", lunch}, {"forBoth", false}};
       },
       ""},

      // Organising the list.
      {"folder_create",
       [] {
         // `keep_from` finds the new folder by this name.
         return json{{"def",
                      {{"name", "Arabic"},
                       {"icon", "star"},
                       {"include_types", {"group"}},
                       {"include_spaces", json::array()},
                       {"include_chat_ids", json::array()},
                       {"exclude_chat_ids", json::array()},
                       {"exclude_muted", false},
                       {"exclude_read", false},
                       {"exclude_archived", true}}}};
       },
       ""},
      {"folder_update",
       [&] {
         // The rename is harmless to later roads, since they use the id that was kept when the
         // folder was made. The definition is given in full again, not just the changed name.
         return json{{"id", kept_["folder"]},
                     {"def",
                      {{"name", "Arabic chats"},
                       {"icon", "star"},
                       {"include_types", {"group"}},
                       {"include_spaces", json::array()},
                       {"include_chat_ids", json::array()},
                       {"exclude_chat_ids", json::array()},
                       {"exclude_muted", false},
                       {"exclude_read", false},
                       {"exclude_archived", true}}}};
       },
       ""},
      {"folders_reorder",
       [&] {
         // The first id is the folder made above, the second a fixed one from the demo's world.
         return json{{"ids", {kept_["folder"], kept_["work"]}}};
       },
       ""},
      {"chat_set_pins",
       [&] {
         // Pins are set twice, with null in place of a folder and then with a folder's id, so both
         // forms of the request meet a route.
         return json{{"folderId", nullptr}, {"chatIds", {riyadh}}};
       },
       ""},
      {"chat_set_pins",
       [&] {
         return json{{"folderId", kept_["work"]}, {"chatIds", {design}}};
       },
       ""},
      {"folder_delete",
       [&] {
         // Has to follow the update and the reorder, which still name this folder.
         return json{{"id", kept_["folder"]}};
       },
       ""},
      {"chat_mark_unread",
       [&] {
         return json{{"conversationId", riyadh}, {"unread", true}};
       },
       ""},
      {"chat_archive",
       [&] {
         return json{{"conversationId", lunch}, {"on", true}};
       },
       ""},
      {"chat_archive",
       [&] {
         // Undoes the archiving, so the chat is back in the list for the file and sticker roads.
         return json{{"conversationId", lunch}, {"on", false}};
       },
       ""},
      {"my_invites", [] { return json::object(); }, ""},
      {"create_invite", [] { return json::object(); }, ""},
      {"revoke_invite",
       [&] {
         // Uses the code that the road before it was answered with.
         return json{{"code", kept_["invite"]}};
       },
       ""},

      // Files and photos.
      {"files_cached",
       [] {
         return json{{"attachmentIds", json::array()}};
       },
       ""},
      {"chat_send_file",
       [&] {
         // The client id is stored while the arguments are built, and `keep_from` reads it after
         // the send to find the attachment. `stage` supplies the token under which the command
         // finds the file.
         return json{{"conversationId", lunch},
                     {"clientMsgId", kept_["file"] = fresh_uuid()},
                     {"token", stage("notes.txt", "The notes of the day.\n")},
                     {"caption", "Notes"},
                     {"options", json::object()}};
       },
       ""},
      {"chat_send_album",
       [&] {
         // Two pictures under one client id make one message; the fetch through the file scheme
         // further down takes the first.
         return json{{"conversationId", lunch},
                     {"clientMsgId", kept_["album"] = fresh_uuid()},
                     {"tokens", {stage("one.png", picture_png()), stage("two.png", picture_png())}},
                     {"caption", nullptr},
                     {"options", json::object()}};
       },
       ""},
      {"chat_send_voice",
       [&] {
         return json{{"conversationId", lunch},
                     {"clientMsgId", fresh_uuid()},
                     {"token", stage("voice.m4a", std::string(2000, 'v'))},
                     {"durationMs", 2500},
                     {"options", json::object()}};
       },
       ""},
      {"file_fetch",
       [&] {
         // The attachment's id was read from the posted message, so the file is on the server by
         // now.
         return json{{"attachmentId", kept_["attachment"]}};
       },
       ""},
      {"file_cancel_download",
       [&] {
         // The fetch before it may already have finished; cancelling must succeed either way.
         return json{{"attachmentId", kept_["attachment"]}};
       },
       ""},
      {"file_save",
       [&] {
         return json{{"attachmentId", kept_["attachment"]}, {"filename", "notes.txt"}};
       },
       ""},
      {"photo_set",
       [&] {
         // This has to come before the "qz-file photo" road, which asks for the photo set here.
         return json{{"kind", "me"}, {"id", maya}, {"token", stage("me.png", picture_png())}};
       },
       ""},
      {"photo_set",
       [&] {
         return json{{"kind", "chat"}, {"id", design}, {"token", stage("team.png", picture_png())}};
       },
       ""},
      {"photo_remove",
       [&] {
         // Takes away the chat's photo and not the person's, which is still to be fetched.
         return json{{"kind", "chat"}, {"id", design}};
       },
       ""},
      {"qz-file photo",
       [&] {
         // The letter in the path tells the kinds apart: "/g/" for photos, "/a/" for attachments,
         // "/l/" for link previews and "/k/" for stickers.
         return json{{"path", "/g/" + photo_of(maya)}};
       },
       ""},
      {"qz-file attachment",
       [&] {
         return json{{"path", "/a/" + kept_["picture"]}};
       },
       ""},
      {"qz-file link preview",
       [&] {
         // The two pieces of text are joined by the compiler and must equal the message in the
         // chat with sara, or no preview is found.
         return json{{"path", "/l/" + preview_of(chat_id("sara"),
                                                 "Can you look at the onboarding copy? "
                                                 "https://handbook.acme.example/onboarding")}};
       },
       ""},

      // Stickers.
      {"sticker_pack_create",
       [] {
         return json{{"title", "Road signs"}, {"visibility", "private"}};
       },
       ""},
      {"sticker_add",
       [&] {
         // Needs the pack kept one road earlier and yields the sticker's id, on which the
         // following roads depend.
         return json{{"packId", kept_["pack"]},
                     {"token", stage("stop.webp", std::string(1000, 's'))},
                     {"emoji", "🛑"}};
       },
       ""},
      {"sticker_info",
       [&] {
         return json{{"id", kept_["sticker"]}};
       },
       ""},
      {"qz-file sticker",
       [&] {
         // The picture is fetched while the sticker exists; the deletion comes further down.
         return json{{"path", "/k/" + kept_["sticker"]}};
       },
       ""},
      {"sticker_set_emoji",
       [&] {
         return json{{"id", kept_["sticker"]}, {"emoji", "✋"}};
       },
       ""},
      {"sticker_pack",
       [&] {
         return json{{"id", kept_["pack"]}};
       },
       ""},
      {"sticker_pack_update",
       [&] {
         return json{{"id", kept_["pack"]}, {"title", "Signs"}};
       },
       ""},
      {"sticker_pack_order",
       [&] {
         // The pack holds one sticker, so the new order is a list of one. It still has to be an
         // array.
         return json{{"id", kept_["pack"]}, {"ids", {kept_["sticker"]}}};
       },
       ""},
      {"sticker_pack_added",
       [&] {
         return json{{"id", kept_["pack"]}, {"on", true}};
       },
       ""},
      {"stickers_reorder",
       [&] {
         return json{{"ids", {kept_["pack"]}}};
       },
       ""},
      {"sticker_packs_browse",
       [] {
         return json{{"query", "cats"}};
       },
       ""},
      {"chat_send_sticker",
       [&] {
         // Sent before the sticker is deleted, since the message names it by id.
         return json{{"conversationId", lunch},
                     {"clientMsgId", fresh_uuid()},
                     {"stickerId", kept_["sticker"]},
                     {"options", json::object()}};
       },
       ""},
      {"sticker_delete",
       [&] {
         return json{{"id", kept_["sticker"]}};
       },
       ""},
      {"sticker_pack_delete",
       [&] {
         // The pack goes last, after the sticker in it.
         return json{{"id", kept_["pack"]}};
       },
       ""},
      // The Bot API is another company's server, which the demo does not reach.
      {"sticker_import_telegram",
       [] {
         return json{{"link", "https://t.me/addstickers/roads"},
                     {"token", "123456:ABCdefGhIJKlmNoPQRstuVWXyz123456789"},
                     {"visibility", "private"}};
       },
       "telegram.unreachable"},

      // Spaces and channels.
      {"space_get",
       [&] {
         return json{{"spaceId", kept_["acme"]}};
       },
       ""},
      {"space_members",
       [&] {
         return json{{"spaceId", kept_["acme"]}, {"query", ""}};
       },
       ""},
      {"space_channels",
       [&] {
         return json{{"spaceId", kept_["acme"]}, {"query", ""}};
       },
       ""},
      {"spaces_browse",
       [] {
         return json{{"query", ""}};
       },
       ""},
      {"channel_join",
       [&] {
         return json{{"conversationId", channel}};
       },
       ""},
      {"channel_create",
       [&] {
         // Made in the company's space; the second `channel_create` further down does the same in
         // the new one and also sets "admins_only".
         return json{{"spaceId", kept_["acme"]},
                     {"channel", {{"title", "Random"}, {"public", true}}}};
       },
       ""},
      {"space_create",
       [] {
         // Starts without further members, so that the road for adding them has two people to
         // bring in.
         return json{
             {"name", "Lab"}, {"icon", "🧪"}, {"open", true}, {"memberIds", json::array()}};
       },
       ""},
      {"space_update",
       [&] {
         return json{{"spaceId", kept_["lab"]}, {"name", "Lab two"}};
       },
       ""},
      {"space_add_members",
       [&] {
         // Two plain strings in braces become an array, as neither of them is a pair itself.
         return json{{"spaceId", kept_["lab"]}, {"userIds", {sara, daniel}}};
       },
       ""},
      {"space_set_role",
       [&] {
         // Sara becomes an owner before the person leaves the space below, so it still has one
         // then.
         return json{{"spaceId", kept_["lab"]}, {"userId", sara}, {"role", "owner"}};
       },
       ""},
      {"space_remove_member",
       [&] {
         // Daniel is removed and not sara, whose ownership the space needs.
         return json{{"spaceId", kept_["lab"]}, {"userId", daniel}};
       },
       ""},
      {"channel_create",
       [&] {
         return json{{"spaceId", kept_["lab"]},
                     {"channel", {{"title", "Bench"}, {"public", true}, {"admins_only", true}}}};
       },
       ""},
      // Everyone of the company stays in its space.
      {"space_leave",
       [&] {
         return json{{"spaceId", kept_["acme"]}};
       },
       "space.company_membership"},
      {"space_leave",
       [&] {
         return json{{"spaceId", kept_["lab"]}};
       },
       ""},
      {"space_join",
       [&] {
         // The space was created as open and still exists after the leave, so the person can come
         // back by its id alone.
         return json{{"spaceId", kept_["lab"]}};
       },
       ""},

      // People and safety.
      {"people_add_contact",
       [&] {
         return json{{"userId", sara}};
       },
       ""},
      {"people_remove_contact",
       [&] {
         // Takes back the contact added one road earlier, so the pair leaves the list as it was.
         return json{{"userId", sara}};
       },
       ""},
      {"people_block",
       [&] {
         return json{{"userId", daniel}};
       },
       ""},
      {"people_unblock",
       [&] {
         // The block is lifted at once, so it cannot get in the way of the later roads about
         // daniel.
         return json{{"userId", daniel}};
       },
       ""},
      {"people_my_link", [] { return json::object(); }, ""},
      {"people_my_link_qr", [] { return json::object(); }, ""},
      {"report_preview",
       [&] {
         return json{
             {"draft", {{"conversation_id", lunch}, {"user_id", daniel}, {"reason", "spam"}}}};
       },
       ""},
      {"report_send",
       [&] {
         // Sends the same draft that the preview was made from.
         return json{
             {"draft", {{"conversation_id", lunch}, {"user_id", daniel}, {"reason", "spam"}}}};
       },
       ""},
      {"chat_accept_request",
       [&] {
         return json{{"conversationId", chat_id("daniel")}};
       },
       ""},
      {"chat_decline_request",
       [&] {
         // Accepting and declining run one after the other on the same chat, and both must be
         // answered with success.
         return json{{"conversationId", chat_id("daniel")}};
       },
       ""},

      // The account.
      {"set_locale",
       [] {
         return json{{"locale", "ar"}};
       },
       ""},
      {"set_last_seen_visible",
       [] {
         return json{{"on", false}};
       },
       ""},
      {"set_privacy",
       [] {
         return json{{"change", {{"last_seen", "contacts"}}}};
       },
       ""},
      {"set_display_name",
       [] {
         return json{{"name", "Maya H."}};
       },
       ""},
      {"check_username",
       [] {
         return json{{"username", "maya.h"}};
       },
       ""},
      {"change_username",
       [] {
         // After this the demo's login name is no longer the account's, which is why later
         // sign-ins use the e-mail address.
         return json{{"username", "maya.h"}};
       },
       ""},
      {"set_phone",
       [] {
         return json{{"phone", "+15555550123"}};
       },
       ""},
      {"set_status",
       [] {
         return json{{"status", {{"emoji", "🌴"}, {"text", "Away"}}}};
       },
       ""},
      {"set_status",
       [] {
         return json{{"status", nullptr}};
       },
       ""},
      {"security_sessions", [] { return json::object(); }, ""},
      {"security_revoke",
       [&] {
         // Ends the session that `sign_in_done` opened on the side. Revoking the client's own
         // would sign the person out in the middle of the table.
         return json{{"sessionId", kept_["other_session"]}};
       },
       ""},
      {"totp_setup", [] { return json::object(); }, ""},
      {"totp_enable",
       [] {
         // Switches two-step sign-in on for the account; it stays on until `totp_disable`, across
         // the sign-out in between.
         return json{{"code", fake::scenario_totp_code}};
       },
       ""},
      {"auth_change_password",
       [] {
         return json{{"current", fake::demo_password}, {"new", "a longer demo password"}};
       },
       ""},
      {"auth_change_password",
       [] {
         // Changes the password back, so the roads below can go on using the demo's own.
         return json{{"current", "a longer demo password"}, {"new", fake::demo_password}};
       },
       ""},
      {"auth_sign_out",
       [] {
         return json{{"erase", false}};
       },
       ""},
      // Two-step is on now: the sign-in asks for the code. The username changed above, so the
      // e-mail address signs in.
      {"auth_sign_in",
       [] {
         // This attempt is broken off at the code by the next road; the one after it starts again
         // and goes through.
         return json{{"login", "maya@example.com"}, {"password", fake::demo_password}};
       },
       ""},
      {"auth_cancel_code", [] { return json::object(); }, ""},
      {"auth_sign_in",
       [] {
         return json{{"login", "maya@example.com"}, {"password", fake::demo_password}};
       },
       ""},
      {"auth_sign_in_code",
       [] {
         // The loop waits after this road for the encrypted inbox to be read, as the engine can
         // now open.
         return json{{"code", fake::scenario_totp_code}};
       },
       ""},
      {"totp_disable",
       [] {
         return json{{"password", fake::demo_password}, {"code", fake::scenario_totp_code}};
       },
       ""},
      {"password_forgot",
       [] {
         return json{{"email", "maya@example.com"}, {"locale", "en"}};
       },
       ""},
      {"password_reset",
       [] {
         // The new password equals the old one, so the demo's account ends as it began.
         return json{{"email", "maya@example.com"},
                     {"code", fake::demo_mail_code},
                     {"newPassword", fake::demo_password}};
       },
       ""},
      // A newcomer, on the signed-out sign-in page, joins and then leaves again.
      {"auth_sign_out",
       [] {
         // This time the sign-out erases, and the newcomer's roads begin from a signed-out client.
         return json{{"erase", true}};
       },
       ""},
      {"signup_waitlist",
       [] {
         return json{{"email", "wait@example.com"}};
       },
       ""},
      {"signup_email",
       [] {
         return json{{"email", "new@example.com"}, {"locale", "en"}};
       },
       ""},
      {"signup_verify",
       [] {
         // Uses the same address as the road before it; the code is the one the scenario server
         // accepts for mail.
         return json{{"email", "new@example.com"}, {"code", fake::demo_mail_code}};
       },
       ""},
      {"signup_complete",
       [] {
         return json{{"username", "newcomer"},
                     {"displayName", "New Comer"},
                     {"password", "a newcomer's password"},
                     {"locale", "en"}};
       },
       ""},
      {"delete_account",
       [] {
         // The password is the one chosen at `signup_complete`. The account goes last, since
         // nothing after it could still use the session.
         return json{{"password", "a newcomer's password"}};
       },
       ""},
  };

  // The table covers every command that reaches the company's server.
  std::set<std::string> listed;
  // A set, because commands such as `chat_send` and `auth_sign_in` stand in the table several
  // times.
  for (const Road& road : roads) listed.insert(road.command);
  const auto unavailable = unavailable_commands();
  for (const CommandEntry& spec : command_table()) {
    // Needing the shared core is taken as the sign that a command reaches the server; a command
    // without it is skipped below.
    const bool core =
        std::find(spec.state.begin(), spec.state.end(), SharedState::core) != spec.state.end();
    const bool gone =
        std::find(unavailable.begin(), unavailable.end(), spec.name) != unavailable.end();
    if (!core || gone) continue;
    // Not fatal, so one run names all the commands that are absent from the table, not just the
    // first. This check runs before any road does.
    EXPECT_TRUE(listed.contains(std::string(spec.name))) << spec.name << " is not on a road";
  }

  // Fills the variables that the lambdas refer to. It must stand before the loop, since the first
  // `args()` that reads one would otherwise send an empty id.
  dm = chat_id("omar");
  design = chat_id("Design team");
  riyadh = chat_id("مشروع الرياض");
  channel = chat_id("Announcements");
  lunch = chat_id("Lunch club");
  sara = user_id("sara");
  daniel = user_id("daniel");
  hana = user_id("hana");
  // Fixed ids of the demo's world, set by hand because no road creates this space or the work
  // folder.
  kept_["acme"] = "5ace0000-0000-4000-8000-000000000001";
  kept_["work"] = "f01de000-0000-4000-8000-000000000001";

  // The table signs in three times, but the live connection and the second session are to be set
  // up once, after the first.
  bool live = false;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.command);
    if (road.command.starts_with("qz-file ")) {
      const FileAnswer answer = fetch(road.args()["path"].get<std::string>());
      // A fetch has a status and no error code, so the status is compared as text, with 200
      // standing for success.
      EXPECT_EQ(std::to_string(answer.status), road.expect.empty() ? "200" : road.expect)
          << road.command;
      continue;
    }
    // Counted before the call, so that the search for the inbox request covers what this command
    // sets off and nothing older.
    const std::size_t requests_before = scenario_.server.requests().size();
    // The arguments are built here, before the command goes out; for some roads that includes
    // waiting for an earlier message to be posted.
    const Answer answer = call(road.command, road.args());
    if (road.expect.empty()) {
      EXPECT_TRUE(answer.ok) << road.command << " answered " << answer.value.dump();
    } else {
      EXPECT_FALSE(answer.ok) << road.command << " answered " << answer.value.dump();
      // The code is compared just when the command did fail, so an unexpected success is reported
      // once and not a second time as a wrong code.
      if (!answer.ok) {
        EXPECT_EQ(code_of(answer), road.expect) << road.command;
      }
    }
    // What later roads need from this one.
    if (road.command == "auth_sign_in" && !live) {
      sign_in_done();
      live = true;
    }
    // Runs after every command and does nothing for most; the arguments have stored the client ids
    // it looks for by now.
    keep_from(road.command, answer);
    // By now the data folder holds the device id this sign-in named, so the engine opens on the
    // live connection's return; the roads after it do not wait on that.
    if (road.command == "auth_sign_in_code") encrypted_inbox_read(requests_before);
  }

  // Checked at the end because a command can succeed while a request in the background, such as
  // one of the live connection, found no route. Each such request is reported by itself.
  for (const auto& request : scenario_.unrouted()) {
    ADD_FAILURE() << "no route for " << request.method << " " << request.path;
  }
}

}  // namespace
}  // namespace zelto::desktop
