#pragma once
// The bytes an answer sink has taken from the HTTP client and its writer, running elsewhere (on
// the blocking pool, say), has not yet written. The client hands such a sink no more than
// `bound` bytes ahead of its writer: past that it pauses the transfer, reading nothing more from
// the network, until the writer has caught up. So a slow disk holds the download back instead of
// filling memory.

#include <cstddef>
#include <functional>
#include <mutex>

namespace zelto::core {

class HttpAnswerBacklog {
 public:
  // A few of the client's pieces.
  static constexpr std::size_t bound = 1 << 20;
  // The most the client hands the sink at once.
  static constexpr std::size_t largest_piece = 16 << 10;

  // The writer has written `bytes` more of what the sink took. Any thread.
  void written(std::size_t bytes);
  // The writer has stopped for good: from now on every piece is let through, so that a sink
  // that refuses them can end the transfer.
  void writer_gone();

  std::size_t held() const;       // taken and not yet written
  std::size_t most_held() const;  // the most ever held at once
  bool waiting() const;           // the client waits for room: its transfer is paused

  // The client's side, on its strand, before each piece goes to the sink: counts the piece and
  // answers true when it fits under the bound (or nothing is held). Otherwise counts nothing,
  // answers false, and calls `resume` once, on the writer's thread, as soon as the writer has
  // left room for the largest piece.
  bool take(std::size_t bytes, const std::function<void()>& resume);

 private:
  mutable std::mutex mutex_;
  std::size_t held_ = 0;
  std::size_t most_held_ = 0;
  bool writer_gone_ = false;
  std::function<void()> resume_;  // set while the client waits for room
};

}  // namespace zelto::core
