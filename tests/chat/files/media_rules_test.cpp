// The in-memory media cache, the inline rule and the progress throttle.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/chat/files/inline_type.hpp"
#include "core/chat/files/media_cache.hpp"
#include "core/runtime/clock.hpp"
#include "core/transfer/progress_throttle.hpp"

namespace zelto::chat {
namespace {

// Table-driven checks of three small rules that need neither a server nor a client. The media
// cache cases replay puts, gets and removes on a fresh cache and compare its total and contents;
// the inline cases map a content type to its size cap, or to nothing when the type may not be
// shown inline. The throttle steps share one manual clock, so each step depends on those before
// it.
constexpr std::uint64_t mib = 1 << 20;

// Puts the number in the last byte and leaves the others zero, so numbers from 0 to 255 give
// distinct ids.
core::Uuid id(int n) {
  core::Uuid::Bytes b{};
  b[15] = static_cast<std::uint8_t>(n);
  return core::Uuid::from_bytes(b);
}

MediaBytes of_size(std::uint64_t size, std::string type = "image/png") {
  return MediaBytes{std::move(type), std::make_shared<const std::string>(size, 'b')};
}

TEST(MediaCache, EvictsTheLeastRecentlyUsedOverTheBudget) {
  struct Step {
    char op;  // 'p'ut, 'g'et, 'r'emove
    int id;
    std::uint64_t size = 0;
  };
  struct Case {
    std::string name;
    std::vector<Step> steps;
    std::vector<int> present;
    std::vector<int> absent;
    std::uint64_t total;
  };
  // The eviction cases hold 60 + 60 + 20 = 140 MiB against a budget of 128 MiB, so one 60 MiB
  // entry goes and 80 MiB remain. Which one goes depends on whether entry 1 was read in between.
  const std::vector<Case> cases = {
      {"a second put replaces the first", {{'p', 1, 10}, {'p', 1, 4}}, {1}, {}, 4},
      {"a get protects an entry from eviction",
       {{'p', 1, 60 * mib}, {'p', 2, 60 * mib}, {'g', 1}, {'p', 3, 20 * mib}},
       {1, 3},
       {2},
       80 * mib},
      {"without the get the oldest goes",
       {{'p', 1, 60 * mib}, {'p', 2, 60 * mib}, {'p', 3, 20 * mib}},
       {2, 3},
       {1},
       80 * mib},
      {"an entry over the budget evicts itself", {{'p', 1, 200 * mib}}, {}, {1}, 0},
      {"a removed entry misses", {{'p', 1, 5}, {'p', 2, 6}, {'r', 1}}, {2}, {1}, 6},
      {"a removed id that was never put changes nothing", {{'p', 2, 6}, {'r', 9}}, {2}, {9}, 6},
      {"exactly the budget fits", {{'p', 1, MediaCache::budget_bytes}}, {1}, {}, 128 * mib},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MediaCache cache;
    for (const auto& s : c.steps) {
      if (s.op == 'p') cache.put(id(s.id), of_size(s.size));
      if (s.op == 'g') cache.get(id(s.id));
      if (s.op == 'r') cache.remove(id(s.id));
    }
    EXPECT_EQ(cache.total_bytes(), c.total);
    for (int p : c.present) EXPECT_TRUE(cache.get(id(p)).has_value()) << p;
    for (int a : c.absent) EXPECT_FALSE(cache.get(id(a)).has_value()) << a;
  }
}

TEST(MediaCache, HandsOutTheSameBytesWithoutCopying) {
  MediaCache cache;
  auto media = of_size(3, "audio/mp4");
  // Moving the media moves the shared pointer, not the string it owns, so this address stays valid
  // for the comparison after the get.
  const auto* stored = media.bytes.get();
  cache.put(id(1), std::move(media));
  auto hit = cache.get(id(1));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->bytes.get(), stored);
  EXPECT_EQ(hit->content_type, "audio/mp4");
}

TEST(FilesInlineType, GivesTheCapOfEachInlineType) {
  // Types are compared after dropping everything from the semicolon on, trimming spaces and
  // lower-casing. A value that starts with the semicolon is therefore empty and has no cap. The
  // caps are 20 MiB for images and 25 MiB for audio and video.
  const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases = {
      {"IMAGE/PNG; charset=binary", 20'971'520},
      {" image/webp ", 20'971'520},
      {" IMAGE/WEBP ; q=1", 20'971'520},
      {"video/mp4", 26'214'400},
      {"audio/x-wav", 26'214'400},
      {"application/ogg", 26'214'400},
      // Valid animated stickers reach 512 KiB.
      {"application/x-tgsticker", 524'288},
      {"image/svg+xml", std::nullopt},
      {"video/quicktime", std::nullopt},
      {"application/pdf", std::nullopt},
      {"text/html", std::nullopt},
      {"", std::nullopt},
      {";image/png", std::nullopt},
  };
  for (const auto& [type, cap] : cases) {
    SCOPED_TRACE(type);
    EXPECT_EQ(files_inline_type(type), cap);
  }
}

TEST(ProgressThrottle, LetsTheFirstAndForcedReportsThroughAndOthersEvery100Ms) {
  core::ManualClock clock;
  core::ProgressThrottle throttle(clock);
  struct Step {
    std::chrono::milliseconds advance;
    bool forced;
    bool due;
  };
  // The forced report at 50 ms restarts the interval, so the step at 149 ms is refused, being only
  // 99 ms later, and the one at 150 ms passes. If forcing did not record the time, 149 ms would
  // already be due.
  const std::vector<Step> steps = {
      {std::chrono::milliseconds(0), false, true},  // nothing reported yet
      {std::chrono::milliseconds(50), false, false},
      {std::chrono::milliseconds(0), true, true},  // forced, and it records the time
      {std::chrono::milliseconds(99), false, false},
      {std::chrono::milliseconds(1), false, true},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    clock.advance(steps[i].advance);
    EXPECT_EQ(throttle.due(steps[i].forced), steps[i].due);
  }
}

}  // namespace
}  // namespace zelto::chat
