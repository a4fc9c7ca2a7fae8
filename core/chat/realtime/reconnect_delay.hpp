#pragma once
// The arithmetic of the reconnect back-off: a delay that doubles up to a ceiling, and the wait
// actually slept, which spreads the delay by up to a quarter either way so that many clients
// dropped together do not all come back in the same instant.

#include <chrono>
#include <cstdint>

namespace zelto::chat {

// The jitter term: the nanoseconds part of the wall-clock time modulo 500 (0 to 499); 0 when the
// clock reads before 1970.
std::uint32_t reconnect_jitter(std::chrono::system_clock::time_point now);

// delay × (0.75 + jitter / 1000), computed in floating-point seconds and rounded to the
// nanosecond: between 0.75 and 1.249 times the delay.
std::chrono::nanoseconds reconnect_wait(std::chrono::nanoseconds delay, std::uint32_t jitter);

// The delay after `delay`: the smaller of twice it and `max`.
std::chrono::nanoseconds reconnect_next_delay(std::chrono::nanoseconds delay,
                                              std::chrono::nanoseconds max);

}  // namespace zelto::chat
