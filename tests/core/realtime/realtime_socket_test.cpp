// The realtime socket against a real WebSocket server on loopback: what each way of ending
// gives, the idle limit and what keeps it waiting, the size limit, the opening's limit and
// refusals, and what the client writes.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/events/server_event.hpp"
#include "core/net/realtime_frames.hpp"
#include "tests/core/realtime/socket_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::core::realtime_testing {
namespace {

// Plays the server's part against a real client connection: a test opens the socket through the
// fixture, makes the fake server send, stay silent or refuse, and checks what the client's read,
// open or send gives. Close frames that must go out byte for byte are built by hand, and two
// helpers unwrap a read into the side the test expects. The time limits run on the manual clock,
// so a test lets the client go to sleep on it before advancing it. Where a message must have
// arrived first, a ping follows it and the pong is awaited.
std::string close_frame(std::uint16_t code, const std::string& reason) {
  // Server frames go unmasked: FIN + close, the code in two bytes, then the reason.
  std::string frame{'\x88', static_cast<char>(2 + reason.size()), static_cast<char>(code >> 8),
                    static_cast<char>(code & 0xff)};
  // Code 1008 with "session_ended" gives the header 88 0f 03 f0: 1008 is 0x03f0 and the payload is
  // 2 + 13 bytes. The single length byte holds at most 125, so a reason here may have no more than
  // 123 bytes.
  return frame + reason;
}

// A read that gave a text fails the test but still returns a value, so the caller's comparison
// runs and shows the mismatch where std::get would throw.
ReadEnd end_of(FrameRead read) {
  EXPECT_TRUE(std::holds_alternative<ReadEnd>(read));
  if (!std::holds_alternative<ReadEnd>(read)) return ReadLost{"(a text message came)"};
  return std::get<ReadEnd>(std::move(read));
}

// The counterpart of end_of: an ended read is recorded as a failure and replaced by a text that no
// test expects.
std::string text_of(FrameRead read) {
  EXPECT_TRUE(std::holds_alternative<FrameText>(read));
  if (!std::holds_alternative<FrameText>(read)) return "(the read ended)";
  return std::get<FrameText>(std::move(read)).text;
}

using SocketEndTest = SocketTest;

TEST_F(SocketEndTest, each_close_frame_ends_the_read_with_its_meaning) {
  struct Case {
    std::string name;
    std::uint16_t code;  // 0: no status code
    std::string reason;
    bool raw;  // written as bytes: a code RFC 6455 does not allow on the wire
    ReadEnd expected;
    bool hang_up = false;  // the server drops the connection right after its close frame
  };
  // Code 1008 alone gives ReadSessionEnded, with its reason passed on unchanged, even when empty.
  // Other permitted codes give ReadLost with the number and drop the reason, so "session_ended"
  // under 1000 is just "closed 1000". Codes that may not appear on the wire all come out as 1002,
  // the protocol error, and not as the number sent.
  const std::vector<Case> cases = {
      {"normal", 1000, "", false, ReadLost{"closed 1000"}},
      {"application code", 4001, "bye", false, ReadLost{"closed 4001"}},
      {"no status code", 0, "", false, ReadLost{"closed"}},
      {"session ended", 1008, "session_ended", false, ReadSessionEnded{"session_ended"}},
      {"1008 without reason", 1008, "", false, ReadSessionEnded{""}},
      {"1008 other reason", 1008, "Session_Ended", false, ReadSessionEnded{"Session_Ended"}},
      {"session_ended under another code", 1000, "session_ended", false, ReadLost{"closed 1000"}},
      {"highest application code", 4999, "", false, ReadLost{"closed 4999"}},
      {"reserved 1005", 1005, "", true, ReadLost{"closed 1002"}},
      {"reserved 1006", 1006, "", true, ReadLost{"closed 1002"}},
      {"below 1000", 999, "", true, ReadLost{"closed 1002"}},
      {"unassigned 2999", 2999, "", true, ReadLost{"closed 1002"}},
      {"5000 and above", 5000, "", true, ReadLost{"closed 1002"}},
      {"1008 then a hang-up", 1008, "session_ended", true, ReadSessionEnded{"session_ended"}, true},
      {"1000 then a hang-up", 1000, "", true, ReadLost{"closed 1000"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto socket = open();
    ASSERT_TRUE(socket);
    if (c.raw) {
      socket->send_raw(close_frame(c.code, c.reason));
      // The connection goes away without waiting for the client's answering close frame; the read
      // must still report the code and reason, not a lost connection.
      if (c.hang_up) socket->drop();
    } else {
      socket->send_close(c.code, c.reason);
    }
    EXPECT_EQ(end_of(read().get()), c.expected);
    // Once ended, the socket stays ended.
    EXPECT_EQ(end_of(read().get()), ReadEnd(ReadLost{"ended"}));
    // open() replaces the old connection only once the new one is up, so without this the sockets
    // of two cases would overlap.
    connection.reset();
  }
}

// Calls the decision directly, without a socket. The match is exact: a capital letter or a
// trailing space already makes it another reason, while an empty reason counts as none.
TEST_F(SocketEndTest, a_1008_close_revokes_only_when_it_names_another_reason) {
  struct Case {
    std::string reason;
    bool revokes;
  };
  const std::vector<Case> cases = {
      {"session_ended", false}, {"", false},       {"Session_Ended", true},
      {"session_ended ", true}, {"revoked", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(realtime_close_revokes(ReadSessionEnded{c.reason}), c.revokes)
        << '"' << c.reason << '"';
  }
}

TEST_F(SocketEndTest, messages_that_break_the_limits_end_the_read) {
  struct Case {
    std::string name;
    std::string raw;   // bytes onto the stream, when set
    std::size_t size;  // else a text message of this many bytes
  };
  // The first text is one byte over the limit. In the second, \xc3 opens a two-byte sequence that
  // \x28 cannot continue. The third has the mask bit set in its length byte, followed by a
  // four-byte key, though only a client may mask its frames.
  const std::vector<Case> cases = {
      {"text over 1 MiB", "", realtime_max_message_bytes + 1},
      {"invalid UTF-8", std::string{'\x81', '\x02', '\xc3', '\x28'}, 0},
      {"masked server frame", std::string{'\x81', '\x81', '\x01', '\x02', '\x03', '\x04', 'a'}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto socket = open();
    ASSERT_TRUE(socket);
    if (c.raw.empty()) {
      socket->send_text(std::string(c.size, 'x'));
    } else {
      socket->send_raw(c.raw);
    }
    // All three end as "read failed", unlike a forbidden close code, which is reported as "closed
    // 1002".
    EXPECT_EQ(end_of(read().get()), ReadEnd(ReadLost{"read failed"}));
    connection.reset();
  }
}

// The limit is inclusive; one byte more ends the read in the test above. Comparing sizes keeps a
// failure from printing the whole text.
TEST_F(SocketEndTest, a_text_of_exactly_1_mib_is_delivered) {
  auto socket = open();
  ASSERT_TRUE(socket);
  socket->send_text(std::string(realtime_max_message_bytes, 'x'));
  EXPECT_EQ(text_of(read().get()).size(), realtime_max_message_bytes);
}

using SocketIdleTest = SocketTest;

TEST_F(SocketIdleTest, a_silent_server_ends_the_read_after_the_idle_time) {
  auto socket = open();
  ASSERT_TRUE(socket);
  auto pending = read();
  until_reading();
  // One millisecond short of the limit the read must still wait, and the next millisecond ends it,
  // which pins the limit from both sides. finished() only polls, so it does not hold up the test.
  clock->advance(timings.idle_timeout - 1ms);
  EXPECT_FALSE(pending.finished());
  clock->advance(1ms);
  EXPECT_EQ(end_of(pending.get()), ReadEnd(ReadLost{"idle"}));
}

TEST_F(SocketIdleTest, pings_and_binary_messages_answered_keep_the_read_waiting) {
  enum class Kind { ping, binary };
  for (Kind kind : {Kind::ping, Kind::binary}) {
    SCOPED_TRACE(kind == Kind::ping ? "ping" : "binary");
    auto socket = open();
    ASSERT_TRUE(socket);
    auto pending = read();
    until_reading();
    for (std::size_t turn = 1; turn <= 3; ++turn) {
      // Each turn stops one second before the limit and only then sends something. Three turns add
      // up to three idle times less three seconds, so the read survives only if each turn starts
      // the wait afresh.
      clock->advance(timings.idle_timeout - 1s);
      if (kind == Kind::ping) {
        socket->send_ping("keep-" + std::to_string(turn));
        // The pong is the client's answer; by then it has seen the ping.
        ASSERT_TRUE(socket->wait_pongs(turn, patience));
      } else {
        socket->send_binary("\x01\x02");
        // A binary message gets no answer of its own. The ping behind it does, and as frames
        // arrive in order, its pong shows that the binary message was read too.
        socket->send_ping();
        ASSERT_TRUE(socket->wait_pongs(turn, patience));
      }
    }
    EXPECT_FALSE(pending.finished());
    socket->send_text("after the pings");
    // The text is the first thing the read returns, so the binary messages before it were passed
    // over and not delivered.
    EXPECT_EQ(text_of(pending.get()), "after the pings");

    // Nothing at all for the whole idle time ends the next read.
    auto last = read();
    until_reading();
    clock->advance(timings.idle_timeout);
    EXPECT_EQ(end_of(last.get()), ReadEnd(ReadLost{"idle"}));
    connection.reset();
  }
}

TEST_F(SocketIdleTest, the_socket_is_read_and_pings_answered_while_nobody_takes_messages) {
  auto socket = open();
  ASSERT_TRUE(socket);
  // As while an event is being applied: nobody asks for the next message.
  socket->send_text("first");
  socket->send_text("second");
  socket->send_ping("still there?");
  // The ping lies behind both texts on the stream, so its pong shows that the client read past
  // them with no read_frame() running. The texts must then come out in the order sent.
  EXPECT_TRUE(socket->wait_pongs(1, patience));
  EXPECT_EQ(text_of(read().get()), "first");
  EXPECT_EQ(text_of(read().get()), "second");
}

TEST_F(SocketIdleTest, a_message_waiting_when_the_deadline_passes_is_still_taken) {
  auto socket = open();
  ASSERT_TRUE(socket);
  socket->send_text("already here");
  socket->send_ping();
  ASSERT_TRUE(socket->wait_pongs(1, patience));  // the text came before the ping's pong
  // The clock passes the limit twice over before read() is even called. The waiting text must win
  // over the expired deadline; without the pong above it might still be on its way.
  clock->advance(timings.idle_timeout * 2);
  EXPECT_EQ(text_of(read().get()), "already here");
}

TEST_F(SocketIdleTest, undecodable_text_frames_are_skipped_with_a_warning_each) {
  auto& logs = testing_support::LogCapture::get();
  // Takes out what was logged earlier, so the count at the end covers this test alone.
  logs.take();
  auto socket = open();
  ASSERT_TRUE(socket);
  // One is not JSON, one is a hello without its required data, and one has no type.
  for (const char* bad : {"not json", R"({"type":"hello","data":{}})", R"({"data":{}})"}) {
    socket->send_text(bad);
  }
  socket->send_text(
      R"({"type":"hello","data":{"user_id":"a11ce000-0000-4000-8000-000000000001",)"
      R"("session_id":"5e550000-0000-4000-8000-000000000001","edit_window_seconds":0}})");
  // A single call has to get past all three bad frames; it returns only with the valid hello
  // behind them.
  auto event = start(realtime_read_frame(*connection, &realtime_decode_frame)).get();
  // Index 0 is the decoded event. The assertion stops the test here, as std::get<0> would throw on
  // any other alternative.
  ASSERT_EQ(event.index(), 0u);
  EXPECT_TRUE(std::holds_alternative<Hello>(std::get<0>(event)));
  if (logs.installed()) {
    const std::string written = logs.take();
    const std::string line = "skipping a realtime frame the app cannot read code=client.protocol";
    std::size_t seen = 0;
    // Searching again from at + 1 moves past the match just counted; otherwise the loop would find
    // the same one forever.
    for (auto at = written.find(line); at != std::string::npos; at = written.find(line, at + 1)) {
      ++seen;
    }
    EXPECT_EQ(seen, 3u) << written;
  }
}

using SocketOpenTest = SocketTest;

TEST_F(SocketOpenTest, an_upgrade_that_never_completes_times_out_after_15_seconds) {
  // The server takes the upgrade request and never answers it, so only the client's own limit can
  // end the opening.
  gate = [](const fake::CapturedRequest&) { return std::optional(fake::FakeResponse::hang()); };
  const Url at = address();
  auto opening = start(RealtimeConnection::open(at, tls, clock, timings));
  // The opening runs on a runtime thread. Advancing before it sleeps on the clock could leave its
  // deadline still ahead and the test waiting for real time.
  ASSERT_TRUE(eventually([&] { return clock->sleepers() > 0; }));
  clock->advance(realtime_open_timeout - 1ms);
  EXPECT_FALSE(opening.finished());
  clock->advance(1ms);
  auto opened = opening.get();
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(err_code(opened.error()), "network.timeout");
}

TEST_F(SocketOpenTest, refused_openings_map_to_their_errors) {
  struct Case {
    std::string name;
    std::optional<std::uint16_t> answer;  // the upgrade's answer; none: no refusal
    bool trust_server;
    bool closed_port;
    std::string code;
    std::optional<std::uint16_t> status;
  };
  // A 401 alone means a bad ticket. Any other answer in place of the upgrade, even 200, is
  // unexpected and keeps its status. Failures before an HTTP answer count as offline and carry
  // none.
  const std::vector<Case> cases = {
      {"401", 401, true, false, "realtime.ticket_invalid", 401},
      {"403", 403, true, false, "server.unexpected", 403},
      {"404", 404, true, false, "server.unexpected", 404},
      {"500", 500, true, false, "server.unexpected", 500},
      {"200", 200, true, false, "server.unexpected", 200},
      {"untrusted certificate", std::nullopt, false, false, "network.offline", std::nullopt},
      {"nobody listening", std::nullopt, true, true, "network.offline", std::nullopt},
  };
  auto stranger = TlsClientConfig::create("");
  ASSERT_TRUE(stranger.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gate = [&](const fake::CapturedRequest&) -> std::optional<fake::FakeResponse> {
      if (!c.answer) return std::nullopt;
      // The body names the same problem code for each status, so the differing results show that
      // the status decides and not the body.
      return fake::FakeResponse::problem(*c.answer, "auth.unauthenticated");
    };
    Url at = address();
    if (c.closed_port) {
      // This server is started only to get a port number. It is gone at the end of the block,
      // before the client tries that port.
      fake::FakeServer gone;
      gone.start();
      at = *Url::parse("wss://127.0.0.1:" + std::to_string(gone.port()) + "/v1/realtime");
    }
    auto opened = open_at(at, c.trust_server ? tls : *stranger);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(err_code(opened.error()), c.code);
    const auto* api = opened.error().get_if<CoreError::Api>();
    // An error that is not an Api error gives nullopt, which is what the two offline cases expect.
    EXPECT_EQ(api ? std::optional(api->status) : std::nullopt, c.status);
    if (api) {
      EXPECT_FALSE(api->request_id.has_value());
    }
  }
}

TEST_F(SocketOpenTest, the_handshake_carries_the_ticket_and_no_credential_of_its_own) {
  auto socket = open();
  ASSERT_TRUE(socket);
  const auto& handshake = socket->handshake();
  // The fixture's address() put this ticket into the URL. It must arrive as the whole query, with
  // no second credential in a header.
  EXPECT_EQ(handshake.query, "ticket=t-1");
  EXPECT_FALSE(handshake.header("authorization"));
  EXPECT_FALSE(handshake.header("cookie"));
}

using SocketWriteTest = SocketTest;

TEST_F(SocketWriteTest, typing_frames_go_out_compact_with_sorted_keys) {
  // Upper case on purpose: the frames below must carry the id in lower case.
  const Uuid chat = *Uuid::parse("C0000000-0000-4000-8000-0000000000AB");
  struct Case {
    TypingAction action;
    std::string name;
  };
  const std::vector<Case> cases = {{TypingAction::typing, "typing"},
                                   {TypingAction::recording_voice, "recording_voice"},
                                   {TypingAction::uploading, "uploading"},
                                   {TypingAction::cancel, "cancel"}};
  auto socket = open();
  ASSERT_TRUE(socket);
  for (const Case& c : cases) {
    ASSERT_TRUE(start(connection->send_typing(chat, c.action)).get().ok());
    // The whole text is compared, so spaces or another key order would fail: "data" comes before
    // "type", and "action" before "conversation_id".
    EXPECT_EQ(
        socket->wait_text(patience),
        R"({"data":{"action":")" + c.name +
            R"(","conversation_id":"c0000000-0000-4000-8000-0000000000ab"},"type":"typing"})");
  }
  // `other` is nothing the client says.
  ASSERT_TRUE(start(connection->send_typing(chat, TypingAction::other)).get().ok());
  ASSERT_TRUE(start(connection->send_typing(chat, TypingAction::cancel)).get().ok());
  // Sending `other` succeeded without writing. Had it written a frame, that one would be next in
  // line here instead of the cancel.
  EXPECT_NE(socket->wait_text(patience)->find("cancel"), std::string::npos);
}

TEST_F(SocketWriteTest, a_pending_read_never_holds_up_a_send) {
  auto socket = open();
  ASSERT_TRUE(socket);
  auto pending = read();
  until_reading();
  const Uuid chat = *Uuid::parse("c0000000-0000-4000-8000-000000000001");
  // The send must finish while the read still waits; the text sent afterwards then shows that the
  // same read was not disturbed by it.
  ASSERT_TRUE(start(connection->send_typing(chat, TypingAction::typing)).get().ok());
  EXPECT_TRUE(socket->wait_text(patience));
  socket->send_text("still reading");
  EXPECT_EQ(text_of(pending.get()), "still reading");
}

TEST_F(SocketWriteTest, closing_sends_a_close_frame_without_payload_and_later_sends_fail) {
  auto socket = open();
  ASSERT_TRUE(socket);
  // Running<T> keeps its result in an optional, which cannot hold void, hence the wrapping in
  // done().
  start(done(connection->close())).get();
  ASSERT_TRUE(socket->wait_closed(patience));
  ASSERT_TRUE(socket->client_close());
  // Code 0 stands for a close frame without a status code, as in the table of close frames above.
  EXPECT_EQ(socket->client_close()->code, 0);
  EXPECT_EQ(socket->client_close()->reason, "");
  const Uuid chat = *Uuid::parse("c0000000-0000-4000-8000-000000000001");
  // The connection object still exists after close(), and a send on it must return an error and
  // not hang or throw.
  EXPECT_FALSE(start(connection->send_typing(chat, TypingAction::typing)).get().ok());
}

}  // namespace
}  // namespace zelto::core::realtime_testing
