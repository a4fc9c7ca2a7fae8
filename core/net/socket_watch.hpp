#pragma once
// One socket of curl's that the HTTP client watches for readiness on the reactor. The socket
// object never owns the file: curl opens and closes it.

#include <curl/curl.h>
#include <sys/socket.h>

#include <cerrno>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/generic/stream_protocol.hpp>
#include <boost/asio/strand.hpp>
#include <boost/system/error_code.hpp>

namespace zelto::core {

struct SocketWatch {
  SocketWatch(const boost::asio::strand<boost::asio::any_io_executor>& strand, curl_socket_t fd)
      : socket(strand), fd(fd) {}
  ~SocketWatch() { stop(); }
  SocketWatch(const SocketWatch&) = delete;
  SocketWatch& operator=(const SocketWatch&) = delete;

  // Registers the descriptor with the reactor, as a stream socket of its own address family.
  void assign(boost::system::error_code& ec) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ec.assign(errno, boost::system::system_category());
      return;
    }
    socket.assign(boost::asio::generic::stream_protocol(address.ss_family, 0), fd, ec);
  }

  // Leaves the descriptor to curl at once, even while a wait that is running still holds this
  // watch: curl may hand the same descriptor over again straight away (a kept connection taken
  // up by the next transfer), and the reactor refuses a descriptor it still watches.
  void stop() {
    wanted = 0;
    if (!socket.is_open()) return;
    boost::system::error_code ignored;
    socket.cancel(ignored);
    socket.release(ignored);
  }

  // Watches nothing until curl asks again, the descriptor kept with the reactor: the socket of a
  // connection at rest between transfers. A wait still queued stays, for the next transfer to
  // find: cancelling it would hand its completion to another thread, woken for nothing.
  void rest() { wanted = 0; }

  boost::asio::generic::stream_protocol::socket socket;
  curl_socket_t fd;
  int wanted = 0;  // CURL_POLL_IN / CURL_POLL_OUT bits; none once stopped
  bool read_waiting = false;
  bool write_waiting = false;
  bool recheck_posted = false;
  // Where the read wait peeks at the first byte waiting; curl reads it.
  char peeked = 0;
};

}  // namespace zelto::core
