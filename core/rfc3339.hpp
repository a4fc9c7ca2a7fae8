#pragma once
// Times as RFC 3339 text in UTC with microseconds, e.g. "2026-12-21T08:33:53.123456Z".

#include <chrono>
#include <string>

namespace zelto::core {

// Rounds down to the microsecond (also before 1970, so a time never shows as later than it is).
std::string format_rfc3339_micros(std::chrono::system_clock::time_point time);

}  // namespace zelto::core
