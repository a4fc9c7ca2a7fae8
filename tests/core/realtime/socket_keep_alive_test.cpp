// The scenario server's keep-alive against the real realtime socket: pings come on their own
// while nothing else does, and the client's read, idle limit and all, keeps waiting through
// them for the next event.

#include "tests/fake_server/socket_keep_alive.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "tests/core/realtime/socket_fixture.hpp"

namespace zelto::core::realtime_testing {
namespace {

using SocketKeepAliveTest = SocketTest;

TEST_F(SocketKeepAliveTest, an_idle_connection_stays_open_through_the_servers_pings) {
  auto socket = open();
  ASSERT_TRUE(socket);
  auto pending = read();
  until_reading();
  // Three stretches just short of the idle limit, each begun by a ping the client answered:
  // together well past the limit. The pings are the keep-alive's own, sent one a stretch: a
  // ping on a real timer could be answered after the fake clock moved, and then count for the
  // stretch after the one it began.
  for (int stretch = 0; stretch < 3; ++stretch) {
    const std::size_t answered = socket->pongs_received();
    fake::SocketKeepAlive::ping_open_sockets(server);
    ASSERT_TRUE(socket->wait_pongs(answered + 1, patience));
    clock->advance(timings.idle_timeout - 1s);
  }
  EXPECT_FALSE(pending.finished());
  socket->send_text("an event at last");
  const FrameRead read = pending.get();
  const auto* event = std::get_if<FrameText>(&read);
  ASSERT_NE(event, nullptr) << "the read ended";
  EXPECT_EQ(event->text, "an event at last");
}

}  // namespace
}  // namespace zelto::core::realtime_testing
