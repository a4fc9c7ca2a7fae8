#pragma once
// What the company server does for an idle live connection: a ping on every open WebSocket once
// per interval, so a client's idle limit never ends a connection that is merely quiet. For the
// scenario server, which otherwise says nothing between events.
//
// Threads: one of its own, stopped and joined by the destructor; destroy it before the server.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class SocketKeepAlive {
 public:
  SocketKeepAlive(FakeServer& server, std::chrono::milliseconds interval);
  ~SocketKeepAlive();
  SocketKeepAlive(const SocketKeepAlive&) = delete;
  SocketKeepAlive& operator=(const SocketKeepAlive&) = delete;

  // One round of what each interval does: a ping on every open WebSocket. Tests call it
  // themselves, so that no ping comes at a time of the machine's choosing.
  static void ping_open_sockets(FakeServer& server);

 private:
  void run(FakeServer& server, std::chrono::milliseconds interval);

  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zelto::fake
