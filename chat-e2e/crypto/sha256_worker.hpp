#pragma once
// SHA-256 on a thread of its own over pieces handed to it in order, so that a file's segments
// are hashed while the caller seals or opens the segment beside them. A piece's bytes are lent
// from `add` until `wait` returns for it: the caller neither changes nor frees them meanwhile
// (reading them is fine). All else the two threads share sits behind one mutex, and the stream
// is touched by the thread alone from its start, in `add`, until it is joined.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "chat-e2e/crypto/hkdf.hpp"

namespace zelto::crypto {

class Sha256Worker {
 public:
  // The thread starts with the second piece. Until then, or when the system refuses a thread,
  // `wait` hashes the pieces on the caller's thread.
  Sha256Worker() = default;
  // Drops the pieces not started and waits for the one being hashed.
  ~Sha256Worker();
  Sha256Worker(const Sha256Worker&) = delete;
  Sha256Worker& operator=(const Sha256Worker&) = delete;

  // Queues the piece after the ones before it; the number `wait` knows it by, from 1. A thread
  // that ran out of pieces is woken once several wait, or once the caller waits for one.
  std::uint64_t add(BytesView piece);
  // Returns once the pieces up to `number` are hashed; at once for 0. When it has to sleep, it
  // sleeps until `more` pieces after it are done too (those added so far), so that a caller
  // waiting on every piece is woken once for several.
  void wait(std::uint64_t number, std::uint64_t more = 0);
  // The digest of every piece added, once they are all hashed. Call it once.
  base::Sha256Digest finish();

 private:
  void run();
  void stop();

  std::mutex mutex_;
  std::condition_variable work_;  // the thread sleeps on it
  std::condition_variable done_;  // the caller sleeps on it
  std::deque<BytesView> queue_;
  std::uint64_t added_ = 0;
  std::uint64_t hashed_ = 0;
  std::uint64_t wanted_ = 0;  // what the caller sleeps for; 0 when it does not
  bool idle_ = false;         // the thread sleeps for pieces
  bool stopping_ = false;
  bool refused_ = false;  // the system gave no thread: never ask again
  base::Sha256Stream stream_;
  std::thread thread_;
};

}  // namespace zelto::crypto
