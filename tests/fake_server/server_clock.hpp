#pragma once
// The server's own clock: every time the fake server stamps on a message, an edit, a draft or a
// setting comes from here. By default it reads the wall clock (the demo); a test sets it to a
// time of its own and moves it on by hand. Stamps only rise: a change made in the same second
// as the one before it is stamped a second later, so a newer change never reads as older.
//
// Threads: any thread; behind a mutex of its own.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::fake {

using ServerTime = std::chrono::sys_seconds;

class ServerClock {
 public:
  // The wall clock until `set`.
  ServerClock() = default;
  explicit ServerClock(ServerTime fixed) : fixed_(fixed) {}

  // From now on the clock stands at `at` until set again or advanced.
  void set(ServerTime at);
  void advance(std::chrono::seconds by);

  ServerTime now() const;
  // The time of a change made now: now, or a second after the last stamp when that is later.
  ServerTime stamp_time();
  // The same as RFC 3339 text ("2025-03-01T12:00:00Z").
  std::string stamp();

 private:
  mutable std::mutex mutex_;
  std::optional<ServerTime> fixed_;
  std::optional<ServerTime> last_;
};

// RFC 3339 text in UTC with whole seconds, as the server writes every time.
std::string server_time_text(ServerTime at);
// Reads the text the server writes (and any RFC 3339 time with a "Z" or an offset; a fraction is
// dropped); nothing for text that is not such a time.
std::optional<ServerTime> server_time_read(std::string_view text);

}  // namespace zelto::fake
