#pragma once
// The client's clock: milliseconds since the Unix epoch, 0 before it. Every time column and the
// payload policy's "now" read it; tests hand the client a clock of their own.

#include <chrono>
#include <cstdint>
#include <functional>

namespace zelto::chat_e2e {

using E2eClock = std::function<std::int64_t()>;

// Whole seconds times 1000 plus the sub-second nanoseconds divided by a million; 0 before 1970.
std::int64_t e2e_ms_since_epoch(std::chrono::system_clock::time_point time);
std::int64_t e2e_now_ms();

}  // namespace zelto::chat_e2e
