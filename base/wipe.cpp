/*
 * Overwrites memory through OpenSSL, then shows the cleared bytes to one process-wide observer.
 */
#include "base/wipe.hpp"

#include <openssl/crypto.h>

#include <atomic>

namespace zelto::base {

namespace {
std::atomic<WipeObserver> wipe_observer{nullptr};
}  // namespace

void set_wipe_observer(WipeObserver observer) { wipe_observer.store(observer); }

void wipe(void* data, std::size_t size) noexcept {
  if (data == nullptr || size == 0) return;
  OPENSSL_cleanse(data, size);
  // Loaded once, so a concurrent reset to null cannot come between test and call.
  if (WipeObserver observer = wipe_observer.load()) {
    observer(static_cast<const std::uint8_t*>(data), size);
  }
}

}  // namespace zelto::base
