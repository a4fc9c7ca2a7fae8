#include "core/base/heap_trim.hpp"

#include <malloc.h>

namespace zelto::core {

void return_free_heap_pages() {
  // A pad of 0: nothing spare kept at the heaps' tops either.
  malloc_trim(0);
}

void keep_large_blocks_apart() {
  // Setting either threshold also ends the library's raising of both.
  constexpr int large = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, large);
  mallopt(M_TRIM_THRESHOLD, large);
}

}  // namespace zelto::core
