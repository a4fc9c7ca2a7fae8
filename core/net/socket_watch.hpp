#pragma once
// One socket of curl's that the HTTP client watches for readiness on the reactor. The
// descriptor never owns the file: curl opens and closes it.

#include <curl/curl.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/strand.hpp>
#include <boost/system/error_code.hpp>

namespace zelto::core {

struct SocketWatch {
  SocketWatch(const boost::asio::strand<boost::asio::any_io_executor>& strand, curl_socket_t fd)
      : descriptor(strand), fd(fd) {}
  ~SocketWatch() { stop(); }
  SocketWatch(const SocketWatch&) = delete;
  SocketWatch& operator=(const SocketWatch&) = delete;

  // Leaves the descriptor to curl at once, even while a wait that is running still holds this
  // watch: curl may hand the same descriptor over again straight away (a kept connection taken
  // up by the next transfer), and the reactor refuses a descriptor it still watches.
  void stop() {
    wanted = 0;
    if (!descriptor.is_open()) return;
    boost::system::error_code ignored;
    descriptor.cancel(ignored);
    descriptor.release();
  }

  boost::asio::posix::stream_descriptor descriptor;
  curl_socket_t fd;
  int wanted = 0;  // CURL_POLL_IN / CURL_POLL_OUT bits; none once stopped
  bool read_waiting = false;
  bool write_waiting = false;
  bool recheck_posted = false;
};

}  // namespace zelto::core
