#include "core/net/socket_watch.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

namespace zelto::core {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;

// curl can take a kept connection up again while a wait on its old watch still runs and holds
// that watch: once stopped, the old watch must have let the reactor go of the descriptor.
TEST(SocketWatch, a_stopped_watch_still_held_leaves_its_descriptor_free_and_open) {
  asio::io_context io;
  const asio::strand<asio::any_io_executor> strand(asio::any_io_executor(io.get_executor()));
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);

  auto old = std::make_shared<SocketWatch>(strand, fds[0]);
  error_code first;
  old->assign(first);
  ASSERT_FALSE(first) << first.message();
  old->wanted = CURL_POLL_IN;
  bool old_wait_cancelled = false;
  old->socket.async_wait(asio::socket_base::wait_read, [&](error_code ec) {
    old_wait_cancelled = ec == asio::error::operation_aborted;
  });
  old->stop();
  EXPECT_EQ(old->wanted, 0);

  SocketWatch again(strand, fds[0]);
  error_code assigned;
  again.assign(assigned);
  ASSERT_FALSE(assigned) << assigned.message();
  ASSERT_EQ(::write(fds[1], "x", 1), 1);
  bool readable = false;
  again.socket.async_wait(asio::socket_base::wait_read, [&](error_code ec) { readable = !ec; });
  io.run();
  EXPECT_TRUE(old_wait_cancelled);
  EXPECT_TRUE(readable);

  old.reset();
  again.stop();
  EXPECT_NE(::fcntl(fds[0], F_GETFD), -1) << "curl closes its sockets, not the watch";
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace zelto::core
