#include "chat-e2e/crypto/sha256_worker.hpp"

#include <system_error>

namespace zelto::crypto {

Sha256Worker::Sha256Worker() {
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // Hashing on the caller's thread is slower, never wrong.
  }
}

Sha256Worker::~Sha256Worker() { stop(); }

std::uint64_t Sha256Worker::add(BytesView piece) {
  if (!thread_.joinable()) {
    stream_.update(piece);
    return hashed_ = ++added_;
  }
  std::lock_guard lock(mutex_);
  queue_.push_back(piece);
  changed_.notify_all();
  return ++added_;
}

void Sha256Worker::wait(std::uint64_t number) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return hashed_ >= number; });
}

std::array<std::uint8_t, sha256_bytes> Sha256Worker::finish() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return hashed_ == added_; });
  }
  stop();
  return stream_.finish();
}

void Sha256Worker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    const BytesView piece = queue_.front();
    lock.unlock();
    stream_.update(piece);
    lock.lock();
    queue_.pop_front();
    ++hashed_;
    changed_.notify_all();
  }
}

// The join orders the thread's last use of the stream before whatever the caller does next.
void Sha256Worker::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  thread_.join();
}

}  // namespace zelto::crypto
