/*
 * Stores handlers by method and path and picks one for a request. Paths are stored and looked up
 * without a leading slash, and pattern matching goes segment by segment, decoding only what it
 * captures. Lookups copy shared pointers out under the mutex, so a caller can run a handler after
 * the lock is gone, even if the route has been replaced meanwhile.
 */
#include "tests/fake_server/route_table.hpp"

#include <algorithm>

#include "tests/fake_server/request_parts.hpp"

namespace zelto::fake {
namespace {

// Empty segments are kept: "a//b" gives "a", "", "b", and an empty path gives one empty segment.
// The views point into the caller's text.
std::vector<std::string_view> split_segments(std::string_view path) {
  std::vector<std::string_view> segments;
  while (true) {
    const auto slash = path.find('/');
    segments.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return segments;
}

}  // namespace

std::string_view route_key(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return path;
}

std::optional<std::vector<std::string>> match_pattern(std::string_view pattern,
                                                      std::string_view raw_path) {
  const auto want = split_segments(route_key(pattern));
  // Splitting precedes decoding, so an encoded slash, "%2F", stays inside its segment.
  const auto have = split_segments(route_key(raw_path));
  std::vector<std::string> captured;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const bool last = i + 1 == want.size();
    if (last && want[i] == "**") {
      if (i >= have.size()) return std::nullopt;
      std::string rest;
      for (std::size_t j = i; j < have.size(); ++j) {
        if (have[j].empty()) return std::nullopt;
        rest += (j == i ? "" : "/") + percent_decode(have[j], false);
      }
      captured.push_back(std::move(rest));
      return captured;
    }
    if (i >= have.size()) return std::nullopt;
    if (want[i] == "*") {
      if (have[i].empty()) return std::nullopt;
      captured.push_back(percent_decode(have[i], false));
    } else if (want[i] != have[i]) {
      return std::nullopt;
    }
  }
  // The loop only covers the pattern's segments, so a longer path is turned away here.
  if (want.size() != have.size()) return std::nullopt;
  return captured;
}

void RouteTable::add(std::string method, std::string path, FakeHandler handler) {
  auto shared = std::make_shared<const FakeHandler>(std::move(handler));
  const std::string key(route_key(path));
  std::lock_guard lock(mutex_);
  for (auto& entry : exact_) {
    if (entry.method == method && entry.path == key) {
      // Registering the same method and path again replaces the handler; a match already handed
      // out keeps the old one alive.
      entry.handler = std::move(shared);
      return;
    }
  }
  exact_.push_back({std::move(method), key, std::move(shared)});
}

void RouteTable::add_pattern(std::string method, std::string pattern, FakeHandler handler) {
  auto shared = std::make_shared<const FakeHandler>(std::move(handler));
  std::lock_guard lock(mutex_);
  // Patterns are appended, never replaced; a newer one hides an older one because find searches
  // from the back.
  patterns_.push_back({std::move(method), std::string(route_key(pattern)), std::move(shared)});
}

void RouteTable::add_websocket(std::string path, FakeWebSocketHandler handler,
                               FakeWebSocketGate gate) {
  // An empty gate is stored as a null pointer, so a caller of find_websocket can test the pointer
  // alone.
  WebSocketRoute route{std::make_shared<const FakeWebSocketHandler>(std::move(handler)),
                       gate ? std::make_shared<const FakeWebSocketGate>(std::move(gate)) : nullptr};
  const std::string key(route_key(path));
  std::lock_guard lock(mutex_);
  for (auto& entry : websockets_) {
    if (entry.path == key) {
      entry.route = std::move(route);
      return;
    }
  }
  websockets_.push_back({key, std::move(route)});
}

std::optional<RouteMatch> RouteTable::find(std::string_view method,
                                           std::string_view raw_path) const {
  const auto key = route_key(raw_path);
  std::lock_guard lock(mutex_);
  for (const auto& entry : exact_) {
    if (entry.method == method && entry.path == key) return RouteMatch{entry.handler, {}};
  }
  // Reached only when no exact route fits, whatever the order of registration. Among patterns of
  // the same method the latest added that matches wins, not the most specific.
  for (auto it = patterns_.rbegin(); it != patterns_.rend(); ++it) {
    if (it->method != method) continue;
    if (auto segments = match_pattern(it->path, key)) {
      return RouteMatch{it->handler, std::move(*segments)};
    }
  }
  return std::nullopt;
}

std::optional<WebSocketRoute> RouteTable::find_websocket(std::string_view raw_path) const {
  const auto key = route_key(raw_path);
  std::lock_guard lock(mutex_);
  for (const auto& entry : websockets_) {
    if (entry.path == key) return entry.route;
  }
  return std::nullopt;
}

}  // namespace zelto::fake
