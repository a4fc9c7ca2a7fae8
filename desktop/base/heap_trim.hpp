#pragma once
// A large hand-over to the page (the chat list, a long history) leaves its copies and buffers
// scattered through the C library's heaps once they are gone, some 8 MiB for a thousand chats,
// which the library itself never hands back (core/base/heap_trim.hpp).

#include <cstddef>
#include <functional>

namespace zelto::desktop {

// Hands the heaps' free pages back once the hand-overs have been quiet for a moment: each large
// one (from `large_bytes` up) waits the moment anew, so a burst of them is trimmed once, after
// the last. Lives on the main thread; its timer runs on the default main context.
class HeapTrim {
 public:
  static constexpr std::size_t default_large_bytes = 256 * 1024;
  static constexpr unsigned default_quiet_ms = 1000;

  explicit HeapTrim(std::function<void()> trim, std::size_t large_bytes = default_large_bytes,
                    unsigned quiet_ms = default_quiet_ms);
  ~HeapTrim();
  HeapTrim(const HeapTrim&) = delete;
  HeapTrim& operator=(const HeapTrim&) = delete;

  // `bytes` went to the page.
  void handed_over(std::size_t bytes);
  // Whether a trim waits for its quiet moment.
  bool waiting() const { return timer_ != 0; }

 private:
  static int on_quiet(void* self);

  std::function<void()> trim_;
  std::size_t large_bytes_;
  unsigned quiet_ms_;
  unsigned timer_ = 0;  // the main context's source, while one waits
};

// The program's one trimmer of what goes to the page.
HeapTrim& page_hand_over_trim();

}  // namespace zelto::desktop
