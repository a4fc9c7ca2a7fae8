// The load after each hello against the fake server: the list first (its failure ends the load
// before anything else), the current call checked, the account's lists, the stale data of other
// chats dropped, the open chat's newest page, details and pins, and every unsent message sent
// again the way its state asks for.

#include "core/chat/realtime/after_hello_load.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/chat/list/list_refresh.hpp"
#include "tests/chat/realtime_apply/sync_fixture.hpp"
#include "tests/fake_server/message_routes.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::chat::sync_testing {
namespace {

// Drives one load at a time through the fixture's load() and judges it from outside. A test first
// puts the chat state, the current call and the fake server's answers in place, runs the load to
// its end, and then reads what went to the page (sink), what was handed to the other parts (hooks,
// once recording_ports() are set) and which requests reached the server. Reading with take()
// empties the sink and the hook log, so a later step in the same test sees just its own events.
// The helpers give messages predictable ids, which lets expectations name them by number.
OutboxEntry outgoing(int n, const std::string& chat, OutboxState state, bool with_file = false) {
  OutboxEntry entry;
  char id[40];
  std::snprintf(id, sizeof id, "0b000000-0000-4000-8000-%012d", n);
  entry.client_msg_id = uuid(id);
  entry.conversation_id = uuid(chat);
  entry.body = "text";
  entry.state = std::move(state);
  if (with_file)
    entry.attachment = OutboxAttachment{OutboxAttachmentKind::file, "a.pdf", "application/pdf", 3};
  return entry;
}

fake::ChatMessage served_message(std::int64_t seq) {
  fake::ChatMessage message;
  char id[40];
  // The sequence number is padded to twelve digits to fill the last group of the id, so message 2
  // becomes e0000000-0000-4000-8000-000000000002. The pin in the open chat test names its message
  // by exactly that id. The cast matches %lld whatever type std::int64_t is on the platform.
  std::snprintf(id, sizeof id, "e0000000-0000-4000-8000-%012lld", static_cast<long long>(seq));
  message.id = id;
  message.seq = seq;
  message.sender_id = bob_id;
  message.body = "served " + std::to_string(seq);
  return message;
}

// Keeps the order and the repeats of the events and drops the kinds not asked for. A comparison
// with the result therefore fails on a kind sent twice or in the wrong place, but not on unrelated
// events.
std::vector<std::string> kinds_among(const std::vector<ClientEvent>& events,
                                     const std::vector<std::string>& wanted) {
  std::vector<std::string> kinds;
  for (const std::string& kind : kinds_of(events)) {
    if (std::find(wanted.begin(), wanted.end(), kind) != wanted.end()) kinds.push_back(kind);
  }
  return kinds;
}

class AfterHelloLoadTest : public SyncTest {
 public:
  // The fixture's own setup runs first, then the message routes are added to its server. The three
  // chats make the list the server answers with, so a successful load leaves three rows unless the
  // test removes one.
  void SetUp() override {
    SyncTest::SetUp();
    fake::install_message_routes(server, messages);
    for (int n : {1, 2, 3}) chats.add_conversation(group_chat(chat_id(n)));
  }

  void TearDown() override {
    // The routes below are gone before the server's own members.
    server.stop();
    // The fixture is taken down last, after the server has stopped calling into members of this
    // class.
    SyncTest::TearDown();
  }

  core::CoreResult<void> load() { return run(chat_after_hello_load(client)); }

  // Gives the error code of a load, or an empty text when it succeeded. Comparing with an empty
  // text rather than testing for success makes a failing assertion print the code.
  std::string outcome_code(const core::CoreResult<void>& outcome) {
    return outcome ? "" : std::string(core::err_code(outcome.error()));
  }

  // The message POSTs of the chat, each a resend.
  std::size_t posts(int chat) {
    return server.requests_to("POST", "/v1/conversations/" + chat_id(chat) + "/messages").size();
  }

  // Built on the fixture's chats, which exist by then because base class members are constructed
  // first. For the same reason this member is destroyed before the server, hence the early stop in
  // TearDown.
  fake::MessageRoutes messages{chats};
};

// One entry for each way an unsent message can stand, spread over three chats. Entry 1 has no file
// and is posted, 2 and 3 have their files ready, 4 must upload again, 5 has failed for good, 6 is
// still uploading and 7 waits while its upload runs.
TEST_F(AfterHelloLoadTest, unsent_messages_go_out_again_as_their_state_asks) {
  ASSERT_TRUE(client->set_ports(recording_ports()).ok());
  const std::vector<OutboxEntry> outbox = {
      outgoing(1, chat_id(2), OutboxSending{}),
      outgoing(2, chat_id(1), OutboxWaiting{}, true),
      outgoing(3, chat_id(1), OutboxSending{}, true),
      outgoing(4, chat_id(3), OutboxWaiting{}, true),
      outgoing(5, chat_id(2), OutboxFailed{"message.too_long"}),
      outgoing(6, chat_id(2), OutboxUploading{}, true),
      outgoing(7, chat_id(2), OutboxWaiting{}, true),
  };
  state([&](ChatState& s) {
    for (const OutboxEntry& entry : outbox) s.outbox.add(entry);
    // Entry 2 is waiting with its uploads marked done, which is why it moves on to sending. Entry
    // 4, also waiting but marked false, has its upload started again instead.
    s.outbox.set_uploads(outbox[1].client_msg_id, MessageUploads{true});
    // Its files must go up again.
    s.outbox.set_uploads(outbox[3].client_msg_id, MessageUploads{false});
  });
  // An upload registered as running sets entry 7 apart from entry 4: both wait with a file, but
  // this one gets a retry of its files through the e2e port and no new upload task.
  client->running_uploads().add(outbox[6].client_msg_id);
  // Entries are numbered from 1 as in their ids while the vector counts from 0, so id(4) reads
  // outbox[3].
  const auto id = [&](int n) { return outbox[n - 1].client_msg_id.to_string(); };

  ASSERT_EQ(outcome_code(load()), "");

  // The order is part of the check: the account's stickers, contacts and blocks come before
  // anything of the outbox. The send of ready files comes last although chat 1 holds entries 2 and
  // 3, ahead of entry 4 in the outbox.
  EXPECT_EQ(hooks->take(), (std::vector<std::string>{
                               "stickers_fetch_mine", "safety_refresh_contacts",
                               "safety_refresh_blocks", "files_start_upload_task " + id(4),
                               "e2e_chat_retry_files " + id(7), "files_send_ready " + chat_id(1)}))
      << "one send of the files of chat 1, though two of its messages are ready";
  const auto posted = server.requests_to("POST", "/v1/conversations/" + chat_id(2) + "/messages");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_NE(posted[0].body.find(id(1)), std::string::npos) << "the plain message is sent itself";
  // Messages with files go out through the hooks, and the recording ports just note the call. No
  // message POST may appear for chats 1 and 3.
  EXPECT_EQ(posts(1) + posts(3), 0u);
  state([&](const ChatState& s) {
    // An entry that is no longer in the outbox gives nullopt, which equals none of the states.
    // That keeps "sent and removed" distinct from "still there in some state".
    const auto state_of = [&](int n) -> std::optional<OutboxState> {
      const OutboxEntry* entry = s.outbox.find(outbox[n - 1].client_msg_id);
      if (entry == nullptr) return std::nullopt;
      return entry->state;
    };
    EXPECT_EQ(state_of(1), std::nullopt) << "sent, it left the outbox";
    // Entry 2 went from waiting to sending because its uploads were done. Entry 3 was in that
    // state already and keeps it.
    EXPECT_EQ(state_of(2), OutboxState{OutboxSending{}});
    EXPECT_EQ(state_of(3), OutboxState{OutboxSending{}});
    EXPECT_EQ(state_of(4), OutboxState{OutboxWaiting{}}) << "its upload restarts instead";
    // A failed message is left alone: it keeps its error code, and neither a hook nor a POST
    // mentions it.
    EXPECT_EQ(state_of(5), OutboxState{OutboxFailed{"message.too_long"}});
    EXPECT_EQ(state_of(6), OutboxState{OutboxUploading{}});
    EXPECT_EQ(state_of(7), OutboxState{OutboxWaiting{}});
  });
  std::vector<Uuid> announced;
  // Stays unset until a pending list of chat 2 shows entry 1, and is then never overwritten. A
  // later list, from after the send, cannot replace the state seen first.
  std::optional<OutboxState> first_shown;  // entry 1 in the first pending list of chat 2
  for (const auto& event : sink->take()) {
    if (const auto* pending = std::get_if<events::Pending>(&event)) {
      announced.push_back(pending->conversation_id);
      if (pending->conversation_id == uuid(chat_id(2)) && !first_shown) {
        for (const OutboxEntry& entry : pending->items) {
          if (entry.client_msg_id == outbox[0].client_msg_id) first_shown = entry.state;
        }
      }
    }
  }
  // The marks come first, per chat in ascending order; the send of entry 1 follows.
  ASSERT_GE(announced.size(), 3u);
  // The assertion above keeps begin() + 3 inside the vector. Only the first three announcements
  // are compared, because sending entry 1 changes the pending list of chat 2 again. Chat 2 has
  // four entries but appears once among the three, so the marks are announced per chat and not per
  // message.
  EXPECT_EQ(std::vector<Uuid>(announced.begin(), announced.begin() + 3),
            (std::vector<Uuid>{uuid(chat_id(1)), uuid(chat_id(2)), uuid(chat_id(3))}));
  EXPECT_EQ(first_shown, OutboxState{OutboxSending{}}) << "marked for sending before it went";
}

// Chats 1 and 2 start with the same kind of held data, and just chat 1 is open. The differences
// afterwards come from that alone.
TEST_F(AfterHelloLoadTest, the_open_chat_is_reloaded_and_the_other_chats_data_goes_stale) {
  chats.put_message(chat_id(1), served_message(1));
  chats.put_message(chat_id(1), served_message(2));
  sync.pin(chat_id(1), "e0000000-0000-4000-8000-000000000002");
  state([](ChatState& s) {
    s.timelines.open(uuid(chat_id(1)));
    // The client has read chat 1 up to message 1 while the server has 1 and 2. The newest page
    // must therefore move newest_seq from 1 to 2.
    s.timelines.hold(uuid(chat_id(1))).newest_seq = 1;
    s.timelines.hold(uuid(chat_id(2))).newest_seq = 1;
    // An empty pin list is held for both chats. Chat 1 must end with the one pin the server has,
    // and the entry of chat 2 must be gone rather than merely empty.
    s.history.pins[uuid(chat_id(1))] = {};
    s.history.pins[uuid(chat_id(2))] = {};
    // The held scheduled list belongs to the open chat, so its removal shows that being open does
    // not protect scheduled lists.
    s.list.scheduled[uuid(chat_id(1))] = {};
  });

  ASSERT_EQ(outcome_code(load()), "");

  const auto events = sink->take();
  // Checks order and number at once: the chat list, then the account's lists, then the open chat's
  // messages, details and pins, with one event of each kind.
  EXPECT_EQ(
      kinds_among(events, {"conversations", "folders", "spaces", "messages", "details", "pins"}),
      (std::vector<std::string>{"conversations", "folders", "spaces", "messages", "details",
                                "pins"}));
  state([](const ChatState& s) {
    // Chat 2 keeps its timeline but is marked stale. Chat 3 never had a timeline, so it does not
    // appear in the set.
    EXPECT_EQ(s.timelines.stale(), (UuidSet{uuid(chat_id(2))}));
    EXPECT_EQ(s.timelines.find(uuid(chat_id(1)))->newest_seq, 2);
    EXPECT_TRUE(s.list.details.contains(uuid(chat_id(1))));
    // This has to be an assertion, since at() on the next line throws when the key is missing.
    ASSERT_TRUE(s.history.pins.contains(uuid(chat_id(1))));
    EXPECT_EQ(s.history.pins.at(uuid(chat_id(1))).size(), 1u);
    EXPECT_FALSE(s.history.pins.contains(uuid(chat_id(2))));
    EXPECT_TRUE(s.list.scheduled.empty());
  });
}

// Walks one client through loads in a row, so each step depends on the list and the flag the
// earlier ones left behind.
TEST_F(AfterHelloLoadTest, a_list_the_page_has_as_served_is_not_sent_again_and_a_changed_one_is) {
  const std::vector<std::string> sent = {"conversations"};
  const auto list_events = [&] { return kinds_among(sink->take(), {"conversations"}); };

  // Until the page has been handed the list, every load sends it.
  ASSERT_EQ(outcome_code(load()), "");
  EXPECT_EQ(list_events(), sent);
  ASSERT_EQ(outcome_code(load()), "");
  EXPECT_EQ(list_events(), sent) << "the page has no list yet";

  // The flag is set by hand here, in place of a page being handed the list. From now on a load
  // compares the served rows with the held ones before it sends anything.
  client->list_sent_to_page().set(true);
  ASSERT_EQ(outcome_code(load()), "");
  EXPECT_TRUE(list_events().empty()) << "the same rows, which the page has";
  // The silence must come from equal rows and not from an empty list: the three rows are still
  // held.
  state([](const ChatState& s) { EXPECT_EQ(s.list.conversations.size(), 3u); });

  // A refresh that corrects the page sends it all the same.
  ASSERT_EQ(outcome_code(run(chat_refresh_list(*client))), "");
  EXPECT_EQ(list_events(), sent);

  // A row the server changed, and a chat it no longer lists.
  chats.put_message(chat_id(2), served_message(1));
  ASSERT_EQ(outcome_code(load()), "");
  EXPECT_EQ(list_events(), sent);
  // A missing row counts as a change too, though the two remaining rows are the same as before.
  // The held list shrinks from three to two.
  chats.remove_conversation(chat_id(3));
  ASSERT_EQ(outcome_code(load()), "");
  EXPECT_EQ(list_events(), sent);
  state([](const ChatState& s) { EXPECT_EQ(s.list.conversations.size(), 2u); });
}

// The state is filled with work for the later steps, a current call and an unsent message, so
// their absence from the requests proves that the load stopped at the list.
TEST_F(AfterHelloLoadTest, a_failing_list_ends_the_load_before_the_call_and_the_resend) {
  ASSERT_TRUE(client->set_ports(recording_ports()).ok());
  client->calls().set_current({uuid(call_id), {}, 0, std::nullopt});
  state([](ChatState& s) { s.outbox.add(outgoing(1, chat_id(1), OutboxSending{})); });
  chats.fail_next("v1/conversations", fake::FakeResponse::problem(503, "server.busy"));

  // The code of the server's problem comes out of the load unchanged.
  EXPECT_EQ(outcome_code(load()), "server.busy");

  // No hook at all, so the stickers, contacts and blocks were not asked for either.
  EXPECT_TRUE(hooks->take().empty());
  EXPECT_EQ(posts(1), 0u);
  EXPECT_EQ(server.requests_to("GET", "/v1/calls/" + call_id).size(), 0u);
  // The call stays current because nothing was learned about it.
  EXPECT_TRUE(client->calls().current());
  // No event means that the outbox was not marked for sending either, as a mark would have
  // announced a pending list.
  EXPECT_TRUE(sink->take().empty());
}

// Fails one request of the open chat at a time. A failed page or details ends the load with that
// error before the resend, while failed pins leave the outcome a success and the unsent message
// goes out.
TEST_F(AfterHelloLoadTest, the_open_chats_page_and_details_are_required_and_its_pins_are_not) {
  struct Case {
    std::string failing;  // the path that fails once
    std::string code;     // what the load answers
    bool resends;
  };
  const std::string chat = "v1/conversations/" + chat_id(1);
  const Case cases[] = {
      {chat + "/messages", "server.error", false},
      {chat, "server.error", false},
      {chat + "/pins", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    ASSERT_TRUE(client->set_ports(recording_ports()).ok());
    // Forgets the requests of the case before, as posts() counts all the server has on record.
    server.clear();
    state([](ChatState& s) {
      s.timelines.open(uuid(chat_id(1)));
      // After a case that ended early the entry is still in the outbox. Starting from an empty one
      // keeps each case at a single unsent message.
      s.outbox = {};
      s.outbox.add(outgoing(1, chat_id(1), OutboxSending{}));
    });
    // Pins are served by another fake than the page and the details, so the failure has to be set
    // on the one that answers the path.
    if (c.failing.ends_with("/pins")) {
      sync.fail_next(c.failing, fake::FakeResponse::problem(500, "server.error"));
    } else {
      chats.fail_next(c.failing, fake::FakeResponse::problem(500, "server.error"));
    }

    EXPECT_EQ(outcome_code(load()), c.code);

    EXPECT_EQ(posts(1), c.resends ? 1u : 0u);
  }
}

// One answer of the server about the current call and what must follow from it. An empty kinds
// list means the page hears nothing about the call, and a reason is compared only where the case
// names one.
struct CallCase {
  std::string name;
  std::optional<std::string> served;  // none: the server no longer knows the call
  std::optional<std::string> current_device;
  bool keeps_current;
  std::vector<std::string> kinds;
  std::optional<GroupCallReason> reason;
};

TEST_F(AfterHelloLoadTest, the_current_call_is_checked_against_the_server) {
  // Builds a call with the given participants. The list starts as a lone bracket of size 1, so the
  // first participant gets no comma and later ones do: none gives [], two give [a,b].
  const auto with = [](const std::vector<std::string>& participants, std::string_view status,
                       bool group) {
    std::string list = "[";
    for (const auto& p : participants) list += (list.size() > 1 ? "," : "") + p;
    return call_object(status, group).set("participants", list + "]").text();
  };
  // An ended or unknown call is dropped whatever its participants are. In a live group call my own
  // entry decides: joined on the device of the current call or ringing without a device keeps it,
  // and joined elsewhere, absent or left drops it. Only removed_by_host becomes removed; other
  // ways out become left. A live call of two is kept even with no participants listed.
  const CallCase cases[] = {
      {"gone from the server", std::nullopt, device_here, false, {}, std::nullopt},
      {"ended group call",
       with({}, "ended", true),
       device_here,
       false,
       {"group_call_ended"},
       std::nullopt},
      {"ended call", with({}, "ended", false), device_here, false, {"call_ended"}, std::nullopt},
      {"still in it here",
       with({participant_json(alice_id, "joined", device_here)}, "active", true),
       device_here,
       true,
       {},
       std::nullopt},
      {"ringing, no device known",
       with({participant_json(alice_id, "ringing")}, "active", true),
       device_here,
       true,
       {},
       std::nullopt},
      {"in it on another device",
       with({participant_json(alice_id, "joined", device_there)}, "active", true),
       device_here,
       false,
       {"group_call_updated"},
       GroupCallReason::left},
      {"no longer listed",
       with({participant_json(bob_id, "joined")}, "active", true),
       std::nullopt,
       false,
       {"group_call_updated"},
       GroupCallReason::left},
      {"removed by the host",
       with({participant_json(alice_id, "left", device_here, "removed_by_host")}, "active", true),
       device_here,
       false,
       {"group_call_updated"},
       GroupCallReason::removed},
      {"left for another reason",
       with({participant_json(alice_id, "left", device_here, "hung_up")}, "active", true),
       device_here,
       false,
       {"group_call_updated"},
       GroupCallReason::left},
      {"a live call of two", with({}, "active", false), device_here, true, {}, std::nullopt},
  };
  const std::vector<std::string> call_kinds = {"call_ended", "group_call_ended",
                                               "group_call_updated"};
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.name);
    sync.put_call(call_id, c.served.value_or(""));
    // The 404 is what makes the call unknown to the server; the empty text stored above is just a
    // filler for that case.
    if (!c.served)
      sync.fail_next("v1/calls/" + call_id, fake::FakeResponse::problem(404, "call.not_found"));
    std::optional<Uuid> device;
    if (c.current_device) device = uuid(*c.current_device);
    client->calls().set_current({uuid(call_id), {}, 0, device});

    ASSERT_EQ(outcome_code(load()), "");

    EXPECT_EQ(client->calls().current().has_value(), c.keeps_current);
    const auto events = sink->take();
    // Also makes sure that the loop below meets its event: a case with a reason expects exactly
    // one group_call_updated here.
    EXPECT_EQ(kinds_among(events, call_kinds), c.kinds);
    if (c.reason) {
      for (const auto& event : events) {
        if (const auto* updated = std::get_if<events::GroupCallUpdated>(&event)) {
          EXPECT_EQ(updated->reason, *c.reason);
          EXPECT_TRUE(updated->about_me);
          EXPECT_TRUE(updated->this_device);
          EXPECT_EQ(updated->user_id, uuid(alice_id));
          // The device is the one the current call was held with, not the one in the server's
          // participant list. For the case on another device that is device_here although the
          // server says device_there, and for the unlisted case it is none.
          EXPECT_EQ(updated->device_id, device);
          // The count is 2 although the served list has a single participant in these cases, so it
          // is not taken from the length of that list.
          EXPECT_EQ(updated->joined_count, 2u);
        }
      }
    }
  }
}

// Unlike the 404 in the table above, a 502 says nothing about the call itself. It must not be
// taken for an ended call, and the load still succeeds.
TEST_F(AfterHelloLoadTest, a_call_that_cannot_be_checked_stays_and_the_failure_is_logged) {
  auto& log = core::testing_support::LogCapture::get();
  // Drops lines logged earlier, so the text found below comes from this load.
  log.take();
  client->calls().set_current({uuid(call_id), {}, 0, std::nullopt});
  sync.fail_next("v1/calls/" + call_id,
                 fake::FakeResponse::problem(502, "network.server_unavailable"));

  ASSERT_EQ(outcome_code(load()), "");

  EXPECT_TRUE(client->calls().current());
  // The log text is checked only when the capture is in place; the behaviour above is checked in
  // either case.
  if (log.installed()) {
    const std::string text = log.take();
    EXPECT_NE(text.find("could not check the call"), std::string::npos) << text;
  }
}

// The folders are the first of the account's lists to be asked for, so their failure shows that
// the later ones do not depend on it.
TEST_F(AfterHelloLoadTest, a_failing_account_list_is_logged_and_the_load_goes_on) {
  auto& log = core::testing_support::LogCapture::get();
  log.take();
  ASSERT_TRUE(client->set_ports(recording_ports()).ok());
  sync.fail_next("v1/me/folders", fake::FakeResponse::problem(500, "server.error"));
  sync.set_spaces({});

  ASSERT_EQ(outcome_code(load()), "");

  // No folders event goes out for the failed list, which leaves the page with what it had, while
  // the spaces arrive as usual.
  EXPECT_EQ(kinds_among(sink->take(), {"folders", "spaces"}), std::vector<std::string>{"spaces"});
  EXPECT_EQ(hooks->take(),
            (std::vector<std::string>{"stickers_fetch_mine", "safety_refresh_contacts",
                                      "safety_refresh_blocks"}))
      << "the lists after the failing one still load";
  if (log.installed()) {
    const std::string text = log.take();
    EXPECT_NE(text.find("could not load the chat folders"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace zelto::chat::sync_testing
