#pragma once
// What the chat client is configured with at start-up: upload limits, the file cache and the
// timings of the realtime connection and the background work.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/records/upload_limits.hpp"

namespace zelto::core {

struct CoreConfig {
  UploadLimits upload_limits = upload_limits_merge(upload_limits_default());
  std::optional<std::filesystem::path> file_cache;  // none: files are not cached
  std::chrono::milliseconds realtime_idle_timeout{60'000};
  std::chrono::milliseconds reconnect_first_delay{1'000};
  std::chrono::milliseconds reconnect_max_delay{30'000};
  std::chrono::milliseconds background_delay{1'000};
  std::chrono::milliseconds typing_throttle{3'000};
  // The first wait of an upload after a passing failure; it doubles once.
  std::chrono::milliseconds upload_retry_delay{1'000};
  std::uint64_t file_cache_budget = 2'147'483'648;  // 2 GiB
};

}  // namespace zelto::core
