/*
 * Starts the io threads on one shared context and takes everything down in a fixed order: io
 * threads first, then the blocking pool, then whatever is still pending in the context.
 */
#include "core/runtime/runtime.hpp"

#include <algorithm>
#include <cassert>

namespace zelto::core {

std::size_t Runtime::default_threads() {
  // hardware_concurrency() may return 0 when the count is unknown; the result is then 2.
  return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

Runtime::Runtime(std::size_t io_threads, std::size_t blocking_threads)
    : io_(static_cast<int>(std::max<std::size_t>(io_threads, 2))),
      work_(io_.get_executor()),
      blocking_(std::max<std::size_t>(blocking_threads, 1)) {
  const std::size_t count = std::max<std::size_t>(io_threads, 2);
  threads_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { io_.run(); });
}

Runtime::~Runtime() { stop(); }

void Runtime::stop() {
  if (stopped_) return;
  assert(!io_.get_executor().running_in_this_thread() && "Runtime::stop from an io thread");
  assert(!blocking_.get_executor().running_in_this_thread() &&
         "Runtime::stop from a blocking worker");
  stopped_ = true;
  work_.reset();
  // Makes run() return even while tasks still wait; otherwise a long timer would hold up the joins
  // below.
  io_.stop();
  for (auto& thread : threads_) thread.join();
  blocking_.join();
  // What the blocking pool's last jobs handed back is queued in io_ by now.
  io_.destroy_pending();
}

}  // namespace zelto::core
