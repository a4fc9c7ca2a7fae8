// One attempt of the live connection against the fake server: how each way it can go ends, what
// reaches the page and the session on the way, and that nothing goes out once the session ended.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/chat/client/chat_online.hpp"
#include "core/runtime/task.hpp"
#include "core/session/session_end.hpp"
#include "tests/chat/realtime/realtime_fixture.hpp"

namespace zelto::chat::realtime_testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Bob is already online in the fixture's hello, but that is told as an Online event; this frame
// comes out as a Presence event, so the two cannot be mixed up.
const std::string presence_of_bob =
    fake::realtime_event_frame("presence", R"({"user_id":")" + bob_id + R"(","online":true})");

// No sign_in here, so the attempt finds no token. It still announces connecting before it gives
// up, and sends no request at all.
TEST_F(RealtimeRunTest, without_a_token_the_attempt_says_connecting_and_asks_nothing) {
  EXPECT_EQ(start_attempt().get(), ConnectionOutcome::signed_out);
  EXPECT_EQ(sink->events(), std::vector<ClientEvent>{connecting});
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(RealtimeRunTest,
       goes_online_after_the_hello_and_the_catch_up_and_ends_when_the_socket_does) {
  // An edit window of 0 in place of the fixture's 900 shows that zero counts as a value: it must
  // arrive as Limits{0} and be stored as 0, not be passed over as missing.
  live.set_first_frame(fake::realtime_hello_frame({alice_id, hello_session_id, 0, {bob_id}}));
  sign_in();
  // Set to 0, so that the check further down can only pass if the attempt wrote the time itself.
  session->last_contact.store(0);
  auto attempt = start_attempt();
  auto remote = socket();
  ASSERT_TRUE(remote);
  ASSERT_TRUE(sink->wait_for(online, patience));

  const auto events = sink->events();
  const auto kinds = kinds_of(events);
  ASSERT_GE(kinds.size(), 4u);
  EXPECT_EQ(events.front(), connecting);
  EXPECT_EQ(events.back(), online);
  // Gives the position of an event, or the end when it is absent. The two comparisons therefore
  // also prove that all three events are there: a missing one would stand at the end and could not
  // come before the next.
  const auto at = [&](const ClientEvent& e) { return std::find(events.begin(), events.end(), e); };
  const ClientEvent who = events::Online{{uuid(bob_id)}};
  const ClientEvent limits = events::Limits{0};
  EXPECT_LT(at(who), at(limits)) << ::testing::PrintToString(kinds);
  EXPECT_LT(at(limits), at(online));
  client->chat().with([&](const ChatState& state) {
    EXPECT_EQ(state.me_id, uuid(alice_id));
    EXPECT_EQ(state.realtime_session_id, uuid(hello_session_id));
    EXPECT_EQ(state.edit_window_seconds, 0);
    EXPECT_TRUE(state.online);
  });
  EXPECT_EQ(session->last_contact.load(), session->now_secs());

  // The ticket went back form-encoded, and only inside the address.
  const auto& upgrade = remote->handshake();
  ASSERT_EQ(live.tickets().size(), 1u);
  // The ticket is "ticket 1+x": its space became + and its plus became %2B. Left as it was, the
  // plus would be read as a space by the server.
  EXPECT_EQ(upgrade.query, "ticket=ticket+1%2Bx");
  EXPECT_FALSE(upgrade.header("authorization"));

  // Once online, even an ordinary close counts as a lost connection and is logged with its code.
  remote->send_close(1000);
  EXPECT_EQ(attempt.get(), ConnectionOutcome::disconnected);
  EXPECT_THAT(log_text(), HasSubstr("realtime connection lost reason=\"closed 1000\""));
}

TEST_F(RealtimeRunTest, the_first_frame_decides_whether_the_connection_comes_about) {
  // untouched means still signed in; the other two mean signed out, with the local history left or
  // deleted.
  enum class History { untouched, kept, erased };
  struct Case {
    std::string name;
    std::function<void(fake::FakeWebSocket&)> server_says;
    ConnectionOutcome outcome;
    History history;
    std::string logged;  // empty: nothing in particular
    bool goes_online = false;
  };
  const std::string typing = fake::realtime_event_frame(
      "typing", R"({"conversation_id":"c0000000-0000-4000-8000-000000000001","user_id":")" +
                    bob_id + R"("})");
  const std::string hello = fake::realtime_hello_frame({alice_id, hello_session_id, 900, {}});
  // Before the hello, another event or an ordinary close fails the attempt and leaves the session
  // alone. Close code 1008 ends the session, and its reason decides about the history:
  // session_ended or no reason keeps it, another reason such as revoked erases it.
  const std::vector<Case> cases = {
      {"another event", [&](auto& s) { s.send_text(typing); }, ConnectionOutcome::failed,
       History::untouched, "realtime: first frame was not hello"},
      {"an ordinary close", [](auto& s) { s.send_close(1000); }, ConnectionOutcome::failed,
       History::untouched, ""},
      {"undecodable, then the hello, then 1008",
       [&](auto& s) {
         // A frame that cannot be decoded is skipped and does not count as the first one, so the
         // hello behind it still opens the connection. The close is sent right after, yet the
         // attempt is expected to go online before it ends.
         s.send_text("{not json");
         s.send_text(hello);
         s.send_close(1008, "session_ended");
       },
       ConnectionOutcome::signed_out, History::kept, "skipping a realtime frame", true},
      {"1008 session_ended", [](auto& s) { s.send_close(1008, "session_ended"); },
       ConnectionOutcome::signed_out, History::kept, ""},
      {"1008 with another reason", [](auto& s) { s.send_close(1008, "revoked"); },
       ConnectionOutcome::signed_out, History::erased, ""},
      {"1008 without a reason", [](auto& s) { s.send_close(1008); }, ConnectionOutcome::signed_out,
       History::kept, ""},
  };
  // Turns off the automatic hello, so what each case sends is truly the first thing the client
  // reads.
  live.set_first_frame(std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sign_in();
    live.on_socket(c.server_says);
    EXPECT_EQ(start_attempt().get(), c.outcome);
    switch (c.history) {
      case History::untouched:
        EXPECT_TRUE(signed_in());
        break;
      case History::kept:
        EXPECT_FALSE(signed_in());
        EXPECT_TRUE(history_kept());
        break;
      case History::erased:
        EXPECT_FALSE(signed_in());
        EXPECT_TRUE(history_erased());
        break;
    }
    // Read once into a variable, because taking the log empties it and two checks need the same
    // text.
    const std::string written = log_text();
    if (!c.logged.empty()) {
      EXPECT_THAT(written, HasSubstr(c.logged));
    }
    // Holds for the case that went online too: it ends as signed out, which is not logged as a
    // lost connection.
    EXPECT_THAT(written, Not(HasSubstr("realtime connection lost")));
    EXPECT_EQ(contains(sink->events(), online), c.goes_online);
  }
}

TEST_F(RealtimeRunTest, a_silent_server_after_the_handshake_fails_the_attempt_quietly) {
  // With no first frame the socket opens and then stays quiet, which leaves only the idle limit to
  // end the attempt.
  live.set_first_frame(std::nullopt);
  sign_in();
  auto attempt = start_attempt();
  auto remote = socket();
  ASSERT_TRUE(remote);
  // Answered once the socket is open and read; the opening's own time limit is over by then.
  remote->send_ping();
  ASSERT_TRUE(remote->wait_pongs(1, patience));
  // The clock may move only once something sleeps on it. Advanced too early, it would pass before
  // the idle limit is set, and the attempt would wait for time that never comes.
  ASSERT_TRUE(eventually([&] { return clock->sleepers() > 0; }));
  clock->advance(client->config().realtime_idle_timeout);
  EXPECT_EQ(attempt.get(), ConnectionOutcome::failed);
  EXPECT_THAT(log_text(), Not(HasSubstr("realtime")));
}

TEST_F(RealtimeRunTest, ticket_and_opening_failures_end_the_attempt_as_they_should) {
  struct Case {
    std::string name;
    std::optional<fake::FakeResponse> ticket;   // none: the ticket is given
    std::optional<fake::FakeResponse> upgrade;  // none: the upgrade is let through
    ConnectionOutcome outcome;
    bool still_signed_in;
    std::string logged;
  };
  // A refused ticket request ends the session only when the server says the session is revoked; a
  // 503, or a ticket that is a number and not a string, just fails the attempt. A 401 on the
  // upgrade speaks of the ticket and not of the session, so alice stays signed in.
  const std::vector<Case> cases = {
      {"ticket refused, session revoked", fake::FakeResponse::problem(401, "auth.session_revoked"),
       std::nullopt, ConnectionOutcome::signed_out, false, ""},
      {"ticket answered 503 without a body", fake::FakeResponse::text(503, "busy"), std::nullopt,
       ConnectionOutcome::failed, true,
       "could not get a realtime ticket code=network.server_unavailable"},
      {"ticket unreadable", fake::FakeResponse::json(200, R"({"ticket":7})"), std::nullopt,
       ConnectionOutcome::failed, true, "could not get a realtime ticket code=client.protocol"},
      {"upgrade refused 401", std::nullopt,
       fake::FakeResponse::problem(401, "realtime.ticket_invalid"), ConnectionOutcome::failed, true,
       "could not open the realtime connection code=realtime.ticket_invalid"},
      {"upgrade answered 500", std::nullopt, fake::FakeResponse::problem(500, "server.error"),
       ConnectionOutcome::failed, true,
       "could not open the realtime connection code=server.unexpected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sign_in();
    if (c.ticket) live.fail_next_ticket(*c.ticket);
    if (c.upgrade) {
      live.set_upgrade_gate(
          [answer = *c.upgrade](const fake::CapturedRequest&) { return std::optional(answer); });
    } else {
      // The gate stays set until it is replaced, so a refusal from one case must be lifted before
      // the next.
      live.set_upgrade_gate({});
    }
    EXPECT_EQ(start_attempt().get(), c.outcome);
    EXPECT_EQ(signed_in(), c.still_signed_in);
    if (!c.still_signed_in) {
      // The one case here that signs alice out is a revoked session, and that deletes her history.
      EXPECT_TRUE(history_erased());
    }
    if (!c.logged.empty()) {
      EXPECT_THAT(log_text(), HasSubstr(c.logged));
    }
    // Without a ticket the socket's address must not be asked for at all.
    if (c.ticket) {
      EXPECT_TRUE(server.requests_to("GET", "/v1/realtime").empty());
    }
  }
}

TEST_F(RealtimeRunTest, an_upgrade_that_never_answers_fails_after_15_seconds) {
  // The request is taken and never answered, so only the client's own limit can end the wait.
  live.set_upgrade_gate(
      [](const fake::CapturedRequest&) { return std::optional(fake::FakeResponse::hang()); });
  sign_in();
  auto attempt = start_attempt();
  // Waits until the opening's limit is running on the manual clock; time advanced before that
  // would not count towards it.
  ASSERT_TRUE(eventually([&] { return clock->sleepers() > 0; }));
  clock->advance(core::realtime_open_timeout);
  EXPECT_EQ(attempt.get(), ConnectionOutcome::failed);
  EXPECT_THAT(log_text(), HasSubstr("could not open the realtime connection code=network.timeout"));
}

TEST_F(RealtimeRunTest, the_policy_request_goes_on_or_stops_the_attempt_as_its_answer_says) {
  struct Case {
    std::string name;
    fake::FakeResponse answer;
    bool ticket_asked;
    std::string logged;  // empty: nothing about the policy
  };
  // Only a refused session stops the attempt here. A 404 means there is no policy and is not
  // logged, while a 500 or an unreadable body is logged and the attempt goes on to ask for its
  // ticket.
  const std::vector<Case> cases = {
      {"no policy", fake::FakeResponse::problem(404, "route.not_found"), true, ""},
      {"server error without a body", fake::FakeResponse::text(500, "oops"), true,
       "could not read the client policy code=server.error"},
      {"unreadable policy", fake::FakeResponse::json(200, "{}"), true,
       "could not read the client policy code=client.protocol"},
      {"a policy", fake::FakeResponse::json(200, R"({"max_offline_seconds":3600})"), true, ""},
      // The session is over: the ticket is not asked for with the ended token.
      {"session ended", fake::FakeResponse::problem(401, "auth.unauthenticated"), false,
       "could not read the client policy code=auth.unauthenticated"},
  };
  // No hello, and a close as soon as the socket is up: each attempt that gets past the policy ends
  // at once as failed, so the outcome shows how far it got.
  live.set_first_frame(std::nullopt);
  live.on_socket([](fake::FakeWebSocket& s) { s.send_close(1000); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sign_in();
    server.script("GET", "v1/client/policy", {c.answer});
    const auto outcome = start_attempt().get();
    const std::string written = log_text();
    if (c.logged.empty()) {
      EXPECT_THAT(written, Not(HasSubstr("client policy")));
    } else {
      EXPECT_THAT(written, HasSubstr(c.logged));
    }
    EXPECT_EQ(server.requests_to("POST", "/v1/realtime/ticket").size(), c.ticket_asked ? 1u : 0u);
    EXPECT_EQ(outcome, c.ticket_asked ? ConnectionOutcome::failed : ConnectionOutcome::signed_out);
    if (!c.ticket_asked) {
      // Unlike a revoked session, one that is merely no longer accepted leaves the history on
      // disk.
      EXPECT_TRUE(history_kept());
    }
  }
  // The 3600 came from the fourth case; the refused request in the fifth did not change it.
  EXPECT_EQ(session->max_offline_secs.load(), 3600u);
}

TEST_F(RealtimeRunTest, a_failed_catch_up_closes_the_socket_and_never_says_online) {
  sign_in();
  // The hello is accepted and the list of chats, read for the catch-up, then fails. Limits{900} is
  // already out by that time, but online must not follow.
  chats.fail_next("v1/conversations", fake::FakeResponse::problem(500, "server.error"));
  auto attempt = start_attempt();
  auto remote = socket();
  ASSERT_TRUE(remote);
  EXPECT_EQ(attempt.get(), ConnectionOutcome::failed);
  // The server never closes here, so the client has to do it; otherwise a socket would stay open
  // that no attempt reads.
  ASSERT_TRUE(remote->wait_closed(patience));
  EXPECT_TRUE(remote->client_close());
  const auto events = sink->events();
  EXPECT_TRUE(contains(events, events::Limits{900}));
  EXPECT_FALSE(contains(events, online));
  EXPECT_THAT(log_text(), HasSubstr("catch-up failed code=server.error"));
}

TEST_F(RealtimeRunTest, frames_sent_during_the_catch_up_are_applied_once_online) {
  // Sent right behind the hello, while the client is still catching up.
  live.on_socket([&](fake::FakeWebSocket& s) { s.send_text(presence_of_bob); });
  sign_in();
  auto attempt = start_attempt();
  auto remote = socket();
  ASSERT_TRUE(remote);
  const ClientEvent bob_online = events::Presence{uuid(bob_id), true, std::nullopt, std::nullopt};
  ASSERT_TRUE(sink->wait_for(bob_online, patience));
  const auto events = sink->events();
  // The frame has to wait for the catch-up: its event comes after online. If online were missing,
  // its position would be the end and the check would fail.
  EXPECT_LT(std::find(events.begin(), events.end(), online),
            std::find(events.begin(), events.end(), bob_online));
  remote->send_close(4001);
  EXPECT_EQ(attempt.get(), ConnectionOutcome::disconnected);
}

TEST_F(RealtimeRunTest, online_the_attempt_ends_as_its_sources_say) {
  struct Case {
    std::string name;
    std::function<void(RealtimeRunTest&, fake::FakeWebSocket&)> then;
    ConnectionOutcome outcome;
    bool client_closes;
    bool says_offline;
  };
  // The client closes the socket itself when the reason is on its side, a sign-out or the switch.
  // The attempt says offline only for the switch; in the other cases the outcome alone tells the
  // caller what happened.
  const std::vector<Case> cases = {
      {"the server closes", [](auto&, auto& s) { s.send_close(1001); },
       ConnectionOutcome::disconnected, false, false},
      {"the server goes silent",
       [](RealtimeRunTest& t, auto&) {
         // The idle limit has to be running before the clock is moved past it.
         ASSERT_TRUE(eventually([&] { return t.clock->sleepers() > 0; }));
         t.clock->advance(t.client->config().realtime_idle_timeout);
       },
       ConnectionOutcome::disconnected, false, false},
      {"the person signs out",
       [](RealtimeRunTest& t, auto&) {
         ASSERT_TRUE(t.run(core::session_sign_out(*t.session, false)).ok());
       },
       ConnectionOutcome::signed_out, true, false},
      {"the switch turns off",
       [](RealtimeRunTest& t, auto&) { t.client->realtime_enabled().set(false); },
       ConnectionOutcome::stopped, true, true},
      {"the server ends the session later",
       [](auto&, auto& s) { s.send_close(1008, "session_ended"); }, ConnectionOutcome::signed_out,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keychain->item.reset();
    // The client is shared by the cases, and one of them turns this off; without turning it on
    // again the next attempt would have no reason to stay.
    client->realtime_enabled().set(true);
    sign_in();
    auto attempt = start_attempt();
    auto remote = socket();
    ASSERT_TRUE(remote);
    ASSERT_TRUE(sink->wait_for(online, patience));
    c.then(*this, *remote);
    EXPECT_EQ(attempt.get(), c.outcome);
    // Whoever ended it, the socket must be closed on the server's side as well.
    ASSERT_TRUE(remote->wait_closed(patience));
    if (c.client_closes) {
      ASSERT_TRUE(remote->client_close());
      EXPECT_EQ(remote->client_close()->code, 0);
    }
    EXPECT_EQ(contains(sink->events(), offline), c.says_offline);
    if (c.says_offline) {
      // Turning the switch off also clears the online flag and takes the typing sender away, so a
      // signal offered now is refused and not queued for a later connection.
      EXPECT_FALSE(client->chat().with([](const ChatState& s) { return s.online; }));
      EXPECT_FALSE(
          run(client->typing_sender_slot().offer({uuid(bob_id), core::TypingAction::typing})));
    }
  }
}

TEST_F(RealtimeRunTest, a_change_that_keeps_the_person_signed_in_keeps_the_connection) {
  sign_in();
  auto attempt = start_attempt();
  auto remote = socket();
  ASSERT_TRUE(remote);
  ASSERT_TRUE(sink->wait_for(online, patience));
  // Copies the account, renames it and sets it back under the session lock. The auth state changes
  // in value but stays signed in, and that must not be taken for a sign-out.
  auto rename = [](core::AccountSession& s) -> asio::awaitable<bool> {
    auto guard = co_await core::session_lock(s);
    auto me = *guard->auth.me();
    me.display_name = "Alice Renamed";
    guard->auth = core::AuthState::signed_in(std::move(me));
    co_return true;
  };
  ASSERT_TRUE(run(rename(*session)));
  // A frame that is still applied after the change proves the connection works; finished alone
  // could be asked before the attempt had reacted.
  remote->send_text(presence_of_bob);
  ASSERT_TRUE(
      sink->wait_for(events::Presence{uuid(bob_id), true, std::nullopt, std::nullopt}, patience));
  EXPECT_FALSE(attempt.finished());
  remote->send_close(1000);
  EXPECT_EQ(attempt.get(), ConnectionOutcome::disconnected);
}

TEST_F(RealtimeRunTest, typing_signals_reach_the_server_as_typing_frames) {
  sign_in();
  auto attempt = start_attempt();
  auto remote = socket();
  ASSERT_TRUE(remote);
  ASSERT_TRUE(sink->wait_for(online, patience));
  // The id is given in capitals and goes out in small letters. The frame is compared as text, so
  // the order of its keys is checked too.
  const auto chat = uuid("C0000000-0000-4000-8000-0000000000AB");
  EXPECT_TRUE(run(client->typing_sender_slot().offer({chat, core::TypingAction::cancel})));
  EXPECT_EQ(
      remote->wait_text(patience),
      R"({"data":{"action":"cancel","conversation_id":"c0000000-0000-4000-8000-0000000000ab"},"type":"typing"})");
  remote->send_close(1000);
  EXPECT_EQ(attempt.get(), ConnectionOutcome::disconnected);
}

TEST_F(RealtimeRunTest, frames_and_typing_signals_that_come_together_all_go_through_in_order) {
  sign_in();
  auto attempt = start_attempt();
  auto remote = socket();
  ASSERT_TRUE(remote);
  ASSERT_TRUE(sink->wait_for(online, patience));
  sink->clear();

  // Adding 10 keeps the ending at two digits, so each id has its full length: n = 0 ends in 10 and
  // n = 23 in 33.
  const auto user = [](int n) {
    return "b0b00000-0000-4000-8000-0000000000" + std::to_string(10 + n);
  };
  const auto chat = [](int n) {
    return "c0000000-0000-4000-8000-0000000000" + std::to_string(10 + n);
  };
  std::vector<ClientEvent> presences;
  std::vector<std::string> typed;
  // Frames come in while signals go out. Every third round offers one, at n = 0, 3 and so on up to
  // 21, which makes 8 signals against 24 presence frames, so neither direction may lose or delay
  // the other.
  for (int n = 0; n < 24; ++n) {
    remote->send_text(fake::realtime_event_frame(
        "presence", R"({"user_id":")" + user(n) + R"(","online":true})"));
    presences.push_back(events::Presence{uuid(user(n)), true, std::nullopt, std::nullopt});
    if (n % 3 == 0) {
      EXPECT_TRUE(
          run(client->typing_sender_slot().offer({uuid(chat(n)), core::TypingAction::typing})));
      typed.push_back(chat(n));
    }
  }

  for (const std::string& id : typed) {
    const auto text = remote->wait_text(patience);
    ASSERT_TRUE(text);
    EXPECT_THAT(*text, HasSubstr(id)) << "typing signals go out in the order queued";
  }
  // Waiting for the last frame is enough, as the frames are applied in the order sent. The
  // comparison below would show one that was lost, doubled or out of place.
  ASSERT_TRUE(sink->wait_for(presences.back(), patience));
  std::vector<ClientEvent> applied;
  for (const ClientEvent& event : sink->events()) {
    if (std::holds_alternative<events::Presence>(event)) applied.push_back(event);
  }
  EXPECT_EQ(applied, presences) << "every frame applied once, in the order sent";
  EXPECT_FALSE(attempt.finished());
  remote->send_close(1000);
  EXPECT_EQ(attempt.get(), ConnectionOutcome::disconnected);
}

TEST_F(RealtimeRunTest, an_attempt_aborted_while_online_ends_and_gives_up_its_socket) {
  sign_in();
  // The steps of start_attempt, written out because this test needs the task itself to abort it.
  auth_watch.emplace(session->auth_channel().subscribe());
  enabled_watch.emplace(client->realtime_enabled().subscribe());
  auto task = core::spawn_on(runtime.executor(),
                             realtime_run_connection(client, *auth_watch, *enabled_watch, tls));
  auto remote = socket();
  ASSERT_TRUE(remote);
  ASSERT_TRUE(sink->wait_for(online, patience));

  task.abort();
  // join gives false for a task that was cancelled before it had a result. The socket must be
  // closed all the same, although the attempt never got to its ordinary end.
  EXPECT_FALSE(run(task.join())) << "ended by its cancellation";
  EXPECT_TRUE(remote->wait_closed(patience));
}

// A session marked unconfirmed has to be checked with one GET of /v1/me before anything else goes
// out. The answer decides whether the attempt goes on to the ticket or ends signed out.
TEST_F(RealtimeRunTest, confirming_the_record_from_the_local_copy) {
  struct Case {
    std::string name;
    std::optional<std::string> revoke_code;  // the token is refused with this code
    ConnectionOutcome outcome;
  };
  const std::vector<Case> cases = {
      {"confirmed", std::nullopt, ConnectionOutcome::failed},
      {"session revoked", "auth.session_revoked", ConnectionOutcome::signed_out},
      {"no longer accepted", "auth.unauthenticated", ConnectionOutcome::signed_out},
  };
  auto mark_unconfirmed = [](core::AccountSession& s) -> asio::awaitable<bool> {
    // The flag belongs to the session's guarded state, so it is set while holding the lock.
    auto guard = co_await core::session_lock(s);
    guard->unconfirmed = true;
    co_return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sign_in();
    ASSERT_TRUE(run(mark_unconfirmed(*session)));
    session->last_contact.store(0);
    // Refuses the newest token, the one sign_in has just been given; older ones belong to the
    // cases before.
    if (c.revoke_code) auth.revoke_token(auth.issued_tokens().back(), *c.revoke_code);
    // Ends the confirmed case soon after the check, with failed, so no socket is needed to see
    // that it went on.
    live.fail_next_ticket(fake::FakeResponse::text(503, "busy"));
    EXPECT_EQ(start_attempt().get(), c.outcome);
    EXPECT_EQ(server.requests_to("GET", "/v1/me").size(), 1u);
    if (c.revoke_code) {
      // Nothing more goes out with a token the server refused.
      EXPECT_EQ(server.requests().size(), 1u);
      // Both codes sign alice out, but only a revoked session costs her the history; a token that
      // is no longer accepted leaves it.
      EXPECT_EQ(history_erased(), c.revoke_code == "auth.session_revoked");
      EXPECT_EQ(history_kept(), c.revoke_code == "auth.unauthenticated");
    } else {
      EXPECT_EQ(session->last_contact.load(), session->now_secs());
      EXPECT_FALSE(server.requests_to("POST", "/v1/realtime/ticket").empty());
    }
  }
}

TEST_F(RealtimeRunTest, the_cache_keeps_only_the_kept_accounts_and_the_person_signed_in) {
  const std::string carol = "ca401000-0000-4000-8000-000000000003";
  sign_in();
  // Added after sign_in, which empties the keychain item first. Carol is now a kept account, alice
  // is the one signed in, and bob is neither, so only his folder may go.
  keychain->item->kept.push_back({uuid(carol), core::session_testing::key_of(3)});
  for (const std::string& user : {alice_id, bob_id, carol}) {
    fs::create_directories(cache_root() / user);
  }
  // The attempt fails at the ticket, and bob's folder is gone even so: the clearing does not
  // depend on a connection coming about.
  live.fail_next_ticket(fake::FakeResponse::text(503, "busy"));
  EXPECT_EQ(start_attempt().get(), ConnectionOutcome::failed);
  EXPECT_TRUE(fs::exists(cache_root() / alice_id));
  EXPECT_TRUE(fs::exists(cache_root() / carol));
  EXPECT_FALSE(fs::exists(cache_root() / bob_id));
}

}  // namespace
}  // namespace zelto::chat::realtime_testing
