// The one call that builds a chat client: every port the chat libraries implement is installed
// by it, a port left unset stops the build with an error naming it, and without an engine the
// end-to-end port answers "e2e.unavailable" where a call can fail.

#include "core/chat/wiring/chat_client_new.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/base/error.hpp"
#include "tests/chat/wiring/ports_installed.hpp"
#include "tests/support/chat_client_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::chat::testing {
namespace {

// The fixture supplies session, sink, client, server, run and uuid; the empty subclass gives these
// tests a suite name of their own.
class ChatClientNewTest : public ChatClientFixture {};

TEST_F(ChatClientNewTest, the_client_holds_every_port_the_chat_libraries_implement) {
  auto built = chat_client_new(core::CoreConfig{}, session, sink);
  ASSERT_TRUE(built.ok()) << built.error().message();
  ASSERT_TRUE(built->client);
  expect_chat_library_ports(built->client->ports());
  // The cast gives null both for an unset port and for an engine of another type, so one check
  // covers the two.
  EXPECT_NE(dynamic_cast<NoE2e*>(built->client->ports().e2e.get()), nullptr)
      << "without an engine given, the stand-in";
  const auto* files = dynamic_cast<FileTransfers*>(built->client->ports().files.get());
  ASSERT_NE(files, nullptr);
  // The pointers are compared, not the contents: a second, separate cache would leave the caller
  // reading one that the transfers do not fill.
  EXPECT_EQ(files->memory(), built->files) << "the caller reads the caches the transfers fill";

  auto engine = std::make_shared<NoE2e>();
  auto with_engine = chat_client_new(core::CoreConfig{}, session, sink, PortsAbove{engine});
  ASSERT_TRUE(with_engine.ok());
  EXPECT_EQ(with_engine->client->ports().e2e, engine) << "what lives above is the caller's";
}

TEST_F(ChatClientNewTest, a_port_left_unset_stops_the_build_of_the_client_and_is_named) {
  const ChatPorts complete = client->ports();
  struct Case {
    std::string port;
    std::function<void(ChatPorts&)> unset;
  };
  const Case cases[] = {
      {"e2e", [](ChatPorts& p) { p.e2e = nullptr; }},
      {"files", [](ChatPorts& p) { p.files = nullptr; }},
      {"history", [](ChatPorts& p) { p.history = nullptr; }},
      {"stickers", [](ChatPorts& p) { p.stickers = nullptr; }},
      {"people_lists", [](ChatPorts& p) { p.people_lists = nullptr; }},
      {"large_chat_members", [](ChatPorts& p) { p.large_chat_members = nullptr; }},
      {"scheduled", [](ChatPorts& p) { p.scheduled = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    // A fresh copy of the complete set in each round leaves exactly one port missing, so the error
    // has to name that one and not a port unset in an earlier round.
    ChatPorts ports = complete;
    c.unset(ports);
    auto created = CoreClient::create(core::CoreConfig{}, session, sink, ports);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(core::err_code(created.error()), "client.config");
    EXPECT_EQ(created.error().message(), "the chat port " + c.port + " is not installed");

    // The same rule holds for a client that already has its ports. The rounds share this client,
    // so a set stored in spite of the refusal would carry over into later rounds.
    auto refused = client->set_ports(ports);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(core::err_code(refused.error()), "client.config");
    // In the "files" round the refused set has null here, so a port that is still present shows
    // that the old set was kept; the next line does the same for "e2e".
    EXPECT_NE(client->ports().files, nullptr) << "a refused change keeps the ports held";
    EXPECT_NE(client->ports().e2e, nullptr);
  }
  // A null engine differs from no engine: leaving PortsAbove out brings in NoE2e, as the first
  // test shows, while an explicit null is refused like any other unset port.
  auto null_engine = chat_client_new(core::CoreConfig{}, session, sink, PortsAbove{nullptr});
  ASSERT_FALSE(null_engine.ok());
  EXPECT_EQ(null_engine.error().message(), "the chat port e2e is not installed");

  EXPECT_FALSE(CoreClient::create(core::CoreConfig{}, nullptr, sink, complete).ok());
  EXPECT_FALSE(CoreClient::create(core::CoreConfig{}, session, nullptr, complete).ok());
}

TEST_F(ChatClientNewTest, without_an_engine_what_can_fail_answers_e2e_unavailable) {
  auto& log = core::testing_support::LogCapture::every_level();
  // The reference borrows from the shared pointer the client holds, so the client's ports must not
  // be exchanged while it is in use.
  E2ePort& e2e = *client->ports().e2e;
  const Uuid chat = uuid("c0000000-0000-4000-8000-000000000001");

  const core::CoreResult<void> encrypted = run(e2e.encrypt_new_group(*client, chat));
  ASSERT_FALSE(encrypted.ok()) << "a group is never reported encrypted without an engine";
  EXPECT_EQ(core::err_code(encrypted.error()), "e2e.unavailable");
  EXPECT_EQ(run(e2e.this_device(*client)), std::nullopt);
  EXPECT_EQ(e2e.seq_seen(*client, chat, 1), std::nullopt);

  // The calls that cannot fail do nothing and say so.
  log.take();
  run(e2e.sync(*client));
  run(e2e.top_up_key_packages(*client));
  run(e2e.put_chats_in_order(*client));
  run(e2e.retry_files(*client, chat));
  // This one is called directly and takes the client's pointer; the four calls above take a
  // reference and need run to drive them.
  e2e.members_changed(client, chat, false);
  if (log.installed()) {
    const std::string text = log.take();
    for (const char* call :
         {"sync", "top_up_key_packages", "put_chats_in_order", "retry_files", "members_changed"}) {
      EXPECT_NE(text.find(std::string("call=") + call), std::string::npos) << call << "\n" << text;
    }
  }
  EXPECT_TRUE(server.requests().empty()) << "nothing reaches the server";
}

}  // namespace
}  // namespace zelto::chat::testing
