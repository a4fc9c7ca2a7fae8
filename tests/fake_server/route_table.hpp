#pragma once
// Which handler answers a request: exact method and path first, then patterns, newest first.
// Safe to use from several threads; handlers are shared so they run outside the lock.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

struct RouteMatch {
  std::shared_ptr<const FakeHandler> handler;
  std::vector<std::string> segments;
};

struct WebSocketRoute {
  std::shared_ptr<const FakeWebSocketHandler> handler;
  std::shared_ptr<const FakeWebSocketGate> gate;
};

// Route paths and request paths compare without their leading '/'.
std::string_view route_key(std::string_view path);

// Segments captured by "*" and a final "**" (joined with '/'), decoded; nothing on a mismatch.
std::optional<std::vector<std::string>> match_pattern(std::string_view pattern,
                                                      std::string_view raw_path);

class RouteTable {
 public:
  void add(std::string method, std::string path, FakeHandler handler);
  void add_pattern(std::string method, std::string pattern, FakeHandler handler);
  void add_websocket(std::string path, FakeWebSocketHandler handler, FakeWebSocketGate gate);

  std::optional<RouteMatch> find(std::string_view method, std::string_view raw_path) const;
  std::optional<WebSocketRoute> find_websocket(std::string_view raw_path) const;

 private:
  struct Entry {
    std::string method;
    std::string path;
    std::shared_ptr<const FakeHandler> handler;
  };
  struct WebSocketEntry {
    std::string path;
    WebSocketRoute route;
  };

  mutable std::mutex mutex_;
  std::vector<Entry> exact_;
  std::vector<Entry> patterns_;
  std::vector<WebSocketEntry> websockets_;
};

}  // namespace zelto::fake
