/*
 * Delays a heap trim until large hand-overs pause, using one GLib timeout that each new one
 * restarts.
 */
#include "desktop/base/heap_trim.hpp"

#include <glib.h>

#include <utility>

#include "core/base/heap_trim.hpp"

namespace zelto::desktop {

HeapTrim::HeapTrim(std::function<void()> trim, std::size_t large_bytes, unsigned quiet_ms)
    : trim_(std::move(trim)), large_bytes_(large_bytes), quiet_ms_(quiet_ms) {}

HeapTrim::~HeapTrim() {
  // The timeout holds a bare `this`, so it must not outlive the object.
  if (timer_ != 0) g_source_remove(timer_);
}

void HeapTrim::handed_over(std::size_t bytes) {
  if (bytes < large_bytes_) return;
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = g_timeout_add(quiet_ms_, &HeapTrim::on_quiet, this);
}

int HeapTrim::on_quiet(void* self) {
  auto* trim = static_cast<HeapTrim*>(self);
  // Cleared before the callback, since GLib drops this source on return and its id must not be
  // removed again.
  trim->timer_ = 0;
  trim->trim_();
  return G_SOURCE_REMOVE;
}

HeapTrim& page_hand_over_trim() {
  static HeapTrim trim(core::return_free_heap_pages);
  return trim;
}

}  // namespace zelto::desktop
