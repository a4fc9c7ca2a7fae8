#include "core/base/heap_trim.hpp"

#include <malloc.h>

namespace zelto::core {

void return_free_heap_pages() {
  // A pad of 0: nothing spare kept at the heaps' tops either.
  malloc_trim(0);
}

}  // namespace zelto::core
