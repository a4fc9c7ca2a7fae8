/*
 * Checks number drawing with exact scripted input, and the seeded and system sources by the
 * streams they give. ScriptedRandom replaces fill, the one call through which the number methods
 * get their bytes, so a test can fix each 64-bit draw and count how many were taken. The seeded
 * tests rest on repeatability: an equal seed gives equal bytes, however the reads are cut. System
 * bytes cannot be foreseen, so there the buffers are just compared with one another and with
 * zeros.
 */
#include "base/random.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zelto::base {
namespace {

// Hands out the given 64-bit draws, little-endian, and counts what was asked for.
class ScriptedRandom final : public RandomSource {
 public:
  explicit ScriptedRandom(std::deque<std::uint64_t> draws) : draws_(std::move(draws)) {}

  void fill(std::span<std::uint8_t> out) override {
    // A failed ASSERT leaves fill alone, not the test: the caller goes on with an unwritten
    // buffer, and the failure is still reported.
    ASSERT_EQ(out.size(), 8u);
    ASSERT_FALSE(draws_.empty()) << "more draws than scripted";
    std::uint64_t v = draws_.front();
    draws_.pop_front();
    ++used_;
    // The low byte goes out first, so 0x0807060504030201 is written as 01, 02 and so on up to 08.
    for (auto& byte : out) {
      byte = static_cast<std::uint8_t>(v);
      v >>= 8;
    }
  }

  int used() const { return used_; }

 private:
  std::deque<std::uint64_t> draws_;
  int used_ = 0;
};

constexpr std::uint64_t max64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t half = std::uint64_t{1} << 63;

// Dropping the draws below 2^64 mod bound leaves a count of draws that bound divides, so each
// remainder is equally likely. For bound 2^63+1 the threshold is 2^63-1: half - 2 is dropped and
// half - 1 is the first one kept. The highest draw, 2^64-1, less the bound gives 2^63-2, which is
// half - 2.
TEST(RandomSource, uniform_rejects_the_biased_low_draws) {
  struct Case {
    const char* name;
    std::uint64_t bound;
    std::deque<std::uint64_t> draws;
    std::uint64_t expected;
    int draws_used;
  };
  // The rejection threshold is 2^64 mod bound.
  const Case cases[] = {
      {"bound 3: 0 is below 2^64 mod 3 = 1", 3, {0, 5}, 2, 2},
      {"bound 3: 1 is accepted", 3, {1}, 1, 1},
      {"bound 2^63+1 rejects nearly half", half + 1, {half - 2, half - 1}, half - 1, 2},
      {"bound 2^63+1 wraps high draws", half + 1, {max64}, half - 2, 1},
      {"bound 2^64-1 rejects only 0", max64, {0, 0, max64}, 0, 3},
      {"a power of two rejects nothing", 16, {0}, 0, 1},
      {"a power of two keeps the low bits", 16, {max64}, 15, 1},
      {"bound 1 is always 0", 1, {12345}, 0, 1},
      {"bound 0 draws nothing", 0, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRandom random(c.draws);
    EXPECT_EQ(random.uniform(c.bound), c.expected);
    // The count shows a rejection that the result alone could hide: for bound 3, the draws 0 and 5
    // must both be used.
    EXPECT_EQ(random.used(), c.draws_used);
  }
}

TEST(RandomSource, next_u64_reads_little_endian_and_uniform_real_stays_below_one) {
  ScriptedRandom random({0x0807060504030201, 0, max64});
  EXPECT_EQ(random.next_u64(), 0x0807060504030201u);
  EXPECT_EQ(random.uniform_real(), 0.0);
  const double top = random.uniform_real();
  // As a double the highest draw rounds up to 2^64, so a plain division by 2^64 would give exactly
  // 1.0.
  EXPECT_LT(top, 1.0);
  EXPECT_GT(top, 1.0 - 1e-15);
}

TEST(SeededRandom, same_seed_same_stream_other_seed_other_stream) {
  auto bytes = [](std::uint64_t seed) {
    SeededRandom random(seed);
    std::vector<std::uint8_t> out(64);
    random.fill(out);
    std::vector<std::uint64_t> words;
    // Bounded numbers are read after the raw bytes, so the comparison also covers the source's
    // state once fill has run.
    for (int i = 0; i < 4; ++i) words.push_back(random.uniform(1000));
    return std::pair{out, words};
  };
  EXPECT_EQ(bytes(42), bytes(42));
  EXPECT_NE(bytes(42).first, bytes(43).first);
  EXPECT_NE(bytes(0).first, std::vector<std::uint8_t>(64, 0)) << "seed 0 must not give zeros";
}

TEST(SeededRandom, uniform_hits_every_value_about_equally) {
  SeededRandom random(7);
  constexpr std::uint64_t bound = 6;
  constexpr int draws = 60000;
  std::array<int, bound> counts{};
  for (int i = 0; i < draws; ++i) {
    const auto v = random.uniform(bound);
    // Must be fatal: v is the index into counts on the next line.
    ASSERT_LT(v, bound);
    ++counts[v];
  }
  // 60000 draws over 6 values make 10000 each, and the margin is 10000 / 20 = 500. The standard
  // deviation is about 91, and the fixed seed makes each run count the same.
  for (int count : counts) EXPECT_NEAR(count, draws / bound, draws / bound / 20);
  for (int i = 0; i < 1000; ++i) {
    const double r = random.uniform_real();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

TEST(SeededRandom, replays_its_seed_as_one_stream_however_it_is_read) {
  auto label = [](std::string_view text) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                         text.size());
  };
  SeededRandom whole(label("seed"));
  SeededRandom pieces(label("seed"));
  SeededRandom other(label("other seed"));
  std::vector<std::uint8_t> expected(100);
  whole.fill(expected);
  // The cut at 37 falls inside an 8-byte word (4 * 8 + 5), so a source that threw away the rest of
  // a word between calls would drift from the single read of 100.
  std::vector<std::uint8_t> first(37);
  std::vector<std::uint8_t> rest(63);
  pieces.fill(first);
  pieces.fill(rest);
  first.insert(first.end(), rest.begin(), rest.end());
  EXPECT_EQ(first, expected);
  std::vector<std::uint8_t> different(100);
  other.fill(different);
  EXPECT_NE(different, expected);

  // A byte seed other than any number seed, and a number seed read in odd pieces too.
  SeededRandom numbered(7), numbered_pieces(7);
  std::vector<std::uint8_t> by_number(24), odd(5), odd_rest(19);
  numbered.fill(by_number);
  numbered_pieces.fill(odd);
  numbered_pieces.fill(odd_rest);
  odd.insert(odd.end(), odd_rest.begin(), odd_rest.end());
  EXPECT_EQ(odd, by_number);
}

TEST(SystemRandom, fills_with_fresh_bytes) {
  SystemRandom random;
  std::vector<std::uint8_t> a(32), b(32);
  random.fill(a);
  random.fill(b);
  // Two honest 32-byte fills are equal with a chance of 1 in 2^256, so a failure here means a
  // broken source.
  EXPECT_NE(a, b);
  EXPECT_NE(a, std::vector<std::uint8_t>(32, 0));
  random.fill({});  // an empty request is fine

  std::vector<std::uint8_t> c(32);
  ASSERT_TRUE(SystemRandom::try_fill(c).ok());
  EXPECT_NE(c, a);
  const auto secret = random.secret(16);
  EXPECT_EQ(secret.size(), 16u);
  EXPECT_NE(secret, WipingVector<std::uint8_t>(16, 0));
}

}  // namespace
}  // namespace zelto::base
