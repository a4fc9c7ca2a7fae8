#pragma once
// An answer kept back until the test lets it go, so a test can make answers arrive in the order
// it needs without waiting on any clock. A held answer also goes (as a closed connection) when
// the server stops.

#include <boost/asio/any_io_executor.hpp>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace zelto::fake {

class FakeHold : public std::enable_shared_from_this<FakeHold> {
 public:
  static std::shared_ptr<FakeHold> create() { return std::shared_ptr<FakeHold>(new FakeHold); }

  // Lets every answer held by this go, and any later one pass at once. Any thread.
  void release();

  // Server side: `wake` runs on `executor` at the release; none when already released.
  std::optional<std::size_t> add_waiter(boost::asio::any_io_executor executor,
                                        std::function<void()> wake);
  void remove_waiter(std::size_t id);

 private:
  FakeHold() = default;
  void wake(std::size_t id);

  std::mutex mutex_;
  bool released_ = false;
  std::size_t next_id_ = 0;
  std::map<std::size_t, std::pair<boost::asio::any_io_executor, std::function<void()>>> waiters_;
};

}  // namespace zelto::fake
