#include "chat-e2e/crypto/sha256_worker.hpp"

#include <algorithm>
#include <system_error>

namespace zelto::crypto {
namespace {

// Pieces queued before a thread that ran out of them is woken: woken for each, it would sleep
// again after each, and both threads would pay a switch per piece.
constexpr std::size_t wake_after = 4;

}  // namespace

Sha256Worker::~Sha256Worker() { stop(); }

std::uint64_t Sha256Worker::add(BytesView piece) {
  std::lock_guard lock(mutex_);
  queue_.push_back(piece);
  // A file of one segment is hashed on the caller's thread: starting one would cost more.
  if (!thread_.joinable() && !refused_ && queue_.size() > 1) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      refused_ = true;  // hashing on the caller's thread is slower, never wrong
    }
  }
  if (idle_ && queue_.size() >= wake_after) work_.notify_one();
  return ++added_;
}

void Sha256Worker::wait(std::uint64_t number, std::uint64_t more) {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) {
    for (; hashed_ < number; ++hashed_) {
      stream_.update(queue_.front());
      queue_.pop_front();
    }
    return;
  }
  if (hashed_ >= number) return;
  wanted_ = std::min(number + more, added_);
  if (idle_) work_.notify_one();
  done_.wait(lock, [&] { return hashed_ >= wanted_; });
  wanted_ = 0;
}

base::Sha256Digest Sha256Worker::finish() {
  wait(added_);
  stop();
  return stream_.finish();
}

void Sha256Worker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      idle_ = true;
      work_.wait(lock, [&] {
        return stopping_ || queue_.size() >= wake_after || (!queue_.empty() && wanted_ != 0);
      });
      idle_ = false;
    }
    if (stopping_) return;
    const BytesView piece = queue_.front();
    lock.unlock();
    stream_.update(piece);
    lock.lock();
    queue_.pop_front();
    ++hashed_;
    // Waking the caller for less than it waits for would only trade places more often.
    if (wanted_ != 0 && hashed_ >= wanted_) done_.notify_one();
  }
}

// The join orders the thread's last use of the stream before whatever the caller does next.
void Sha256Worker::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    work_.notify_one();
  }
  thread_.join();
}

}  // namespace zelto::crypto
