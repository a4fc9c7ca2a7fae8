/*
 * Runs a thread that pings the open sockets after each interval until the destructor wakes and
 * joins it.
 */
#include "tests/fake_server/socket_keep_alive.hpp"

namespace zelto::fake {

// thread_ is the last member declared, so the mutex, condition and flag exist before run() uses
// them.
SocketKeepAlive::SocketKeepAlive(FakeServer& server, std::chrono::milliseconds interval)
    : thread_([this, &server, interval] { run(server, interval); }) {}

SocketKeepAlive::~SocketKeepAlive() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
}

void SocketKeepAlive::run(FakeServer& server, std::chrono::milliseconds interval) {
  std::unique_lock lock(mutex_);
  while (!stop_.wait_for(lock, interval, [this] { return stopping_; })) {
    // Released while pinging, so the destructor can set stopping_ during a slow send.
    lock.unlock();
    ping_open_sockets(server);
    lock.lock();
  }
}

void SocketKeepAlive::ping_open_sockets(FakeServer& server) {
  for (const auto& socket : server.websockets()) {
    if (socket->is_open()) socket->send_ping("keep-alive");
  }
}

}  // namespace zelto::fake
