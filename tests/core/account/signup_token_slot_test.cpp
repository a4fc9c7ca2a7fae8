/*
 * Watches memory being wiped through a global observer that records the size of each block it sees
 * zeroed. The records are emptied before each step, so a size found afterwards belongs to that
 * step.
 */
#include "core/account/signup_token_slot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zelto::core {
namespace {

// Global because the observer is a plain function with no context argument.
std::vector<std::size_t> zeroed_sizes;

void observe(const std::uint8_t* data, std::size_t size) {
  if (std::all_of(data, data + size, [](std::uint8_t b) { return b == 0; })) {
    zeroed_sizes.push_back(size);
  }
}

// The text of a held token is wiped when it is replaced and when it is cleared.
TEST(SignupTokenSlot, wipes_the_token_it_replaces_or_clears) {
  SignupTokenSlot slot;
  EXPECT_FALSE(slot.copy());
  slot.replace(base::SecretString("first-token"));
  ASSERT_TRUE(slot.copy());
  EXPECT_EQ(slot.copy()->view(), "first-token");

  zeroed_sizes.clear();
  base::set_wipe_observer(observe);
  slot.replace(base::SecretString("second"));
  // Eleven characters and the NUL make 12; the size is what identifies the token's buffer.
  const bool replaced_wiped = std::count(zeroed_sizes.begin(), zeroed_sizes.end(), 12) == 1;
  zeroed_sizes.clear();
  slot.clear();
  const bool cleared_wiped = std::count(zeroed_sizes.begin(), zeroed_sizes.end(), 7) == 1;
  // Taken out before the checks, so later wipes are not recorded.
  base::set_wipe_observer(nullptr);

  EXPECT_TRUE(replaced_wiped) << "\"first-token\" and its NUL";
  EXPECT_TRUE(cleared_wiped) << "\"second\" and its NUL";
  EXPECT_FALSE(slot.copy());
}

}  // namespace
}  // namespace zelto::core
