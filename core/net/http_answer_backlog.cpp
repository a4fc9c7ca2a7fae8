/*
 * Counts bytes between a producer and a slower writer under one mutex, keeping the callback of a
 * refused take until written or writer_gone hands it back.
 */
#include "core/net/http_answer_backlog.hpp"

#include <algorithm>
#include <utility>

namespace zelto::core {

bool HttpAnswerBacklog::take(std::size_t bytes, const std::function<void()>& resume) {
  std::lock_guard lock(mutex_);
  // The clamp keeps the subtraction from wrapping when held_ exceeds bound. With 1,040,000 held,
  // 8,576 remain, so a 16,384-byte piece is refused.
  if (!writer_gone_ && held_ > 0 && bytes > bound - std::min(bound, held_)) {
    resume_ = resume;
    return false;
  }
  held_ += bytes;
  most_held_ = std::max(most_held_, held_);
  return true;
}

void HttpAnswerBacklog::written(std::size_t bytes) {
  std::function<void()> resume;
  {
    std::lock_guard lock(mutex_);
    held_ -= std::min(held_, bytes);
    if (resume_ && (held_ == 0 || bound - std::min(bound, held_) >= largest_piece)) {
      resume = std::exchange(resume_, nullptr);
    }
  }
  // Runs after the lock is released, as a callback that re-entered this object would otherwise
  // deadlock.
  if (resume) resume();
}

void HttpAnswerBacklog::writer_gone() {
  std::function<void()> resume;
  {
    std::lock_guard lock(mutex_);
    writer_gone_ = true;
    resume = std::exchange(resume_, nullptr);
  }
  if (resume) resume();
}

std::size_t HttpAnswerBacklog::held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

bool HttpAnswerBacklog::waiting() const {
  std::lock_guard lock(mutex_);
  return static_cast<bool>(resume_);
}

std::size_t HttpAnswerBacklog::most_held() const {
  std::lock_guard lock(mutex_);
  return most_held_;
}

}  // namespace zelto::core
