// Secret buffers are wiped before their memory is released or replaced, and only there.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "base/secret.hpp"
#include "base/wipe.hpp"
#include "base/wiping_allocator.hpp"

namespace zelto::base {
namespace {

// What one wipe left behind, judged during the observer call, as the memory may be released right
// after it.
struct Wipe {
  std::size_t size;
  bool all_zero;
};

// Global because observe is a free function with no fixture to write to. Its own storage uses the
// ordinary allocator and adds no entries.
std::vector<Wipe> wipes;

void observe(const std::uint8_t* data, std::size_t size) {
  wipes.push_back({size, std::all_of(data, data + size, [](std::uint8_t b) { return b == 0; })});
}

class SecretWiping : public testing::Test {
 protected:
  void SetUp() override {
    wipes.clear();
    set_wipe_observer(observe);
  }
  // Taken off again so that wipes after the test are not recorded.
  void TearDown() override { set_wipe_observer(nullptr); }

  // Sizes of the wipes so far, each checked to have left only zero bytes.
  std::vector<std::size_t> wiped_sizes() {
    std::vector<std::size_t> sizes;
    for (const Wipe& wipe : wipes) {
      // Not an ASSERT, which would need a function returning void.
      EXPECT_TRUE(wipe.all_zero);
      sizes.push_back(wipe.size);
    }
    return sizes;
  }
};

using Sizes = std::vector<std::size_t>;

// Copies are explicit only.
static_assert(!std::is_copy_constructible_v<SecretString>);
static_assert(!std::is_copy_assignable_v<SecretString>);
static_assert(!std::is_copy_constructible_v<SecretBytes>);
static_assert(!std::is_copy_assignable_v<SecretBytes>);

TEST_F(SecretWiping, string_is_wiped_on_destruction_assignment_and_clear) {
  {
    SecretString secret("password");  // 8 bytes and the terminating NUL
    EXPECT_EQ(secret.view(), "password");
    EXPECT_EQ(std::string_view(secret.data()), "password");
    EXPECT_EQ(wiped_sizes(), Sizes{});
    // The old buffer is wiped at its full 9 bytes. The temporary has handed its buffer over and is
    // destroyed empty, so it adds no entry.
    secret = SecretString("next");
    EXPECT_EQ(wiped_sizes(), Sizes{9});
    secret.clear();
    EXPECT_TRUE(secret.empty());
    // A cleared secret still gives a readable, NUL-terminated empty text.
    EXPECT_EQ(std::string_view(secret.data()), "");
    EXPECT_EQ(wiped_sizes(), (Sizes{9, 5}));
    // Nothing is held when this is assigned, so the last 5 in the list below comes from the end of
    // the scope: "last" and its NUL.
    secret = SecretString("last");
  }
  EXPECT_EQ(wiped_sizes(), (Sizes{9, 5, 5}));
}

TEST_F(SecretWiping, moving_hands_over_the_buffer_without_a_copy) {
  {
    SecretBytes first(std::vector<std::uint8_t>{1, 2, 3, 4});
    const std::uint8_t* buffer = first.data();
    SecretBytes second(std::move(first));
    EXPECT_TRUE(first.empty());  // NOLINT(bugprone-use-after-move): moved-from state is promised
    // The same address proves that no second copy of the bytes was made on the way.
    EXPECT_EQ(second.data(), buffer);
    SecretBytes third;
    third = std::move(second);
    EXPECT_TRUE(second.empty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(third.data(), buffer);
    EXPECT_EQ(wiped_sizes(), Sizes{});
  }
  // Three objects end here but one wipe is seen, since the two moved-from ones hold nothing.
  EXPECT_EQ(wiped_sizes(), Sizes{4});
}

TEST_F(SecretWiping, move_assignment_wipes_the_replaced_buffer) {
  SecretBytes kept(std::vector<std::uint8_t>{9, 9});
  SecretBytes replaced(std::vector<std::uint8_t>{7, 7, 7});
  replaced = std::move(kept);
  // Just the 3 replaced bytes are wiped; the 2 bytes of kept live on in their new owner.
  EXPECT_EQ(wiped_sizes(), Sizes{3});
  EXPECT_EQ(std::vector<std::uint8_t>(replaced.view().begin(), replaced.view().end()),
            (std::vector<std::uint8_t>{9, 9}));
}

TEST_F(SecretWiping, clone_is_an_independent_copy) {
  {
    SecretString original("token");
    SecretString copy = original.clone();
    EXPECT_EQ(copy.view(), "token");
    EXPECT_NE(copy.data(), original.data());
    original.clear();
    EXPECT_EQ(copy.view(), "token");
  }
  // "token" and its NUL make 6 bytes: one wipe from the clear, one from the end of copy. The
  // cleared original adds none.
  EXPECT_EQ(wiped_sizes(), (Sizes{6, 6}));
}

TEST_F(SecretWiping, empty_secrets_hold_no_memory) {
  {
    SecretString empty("");
    // The typed zero picks the constructor that takes a size.
    SecretBytes none(std::size_t{0});
  }
  EXPECT_EQ(wiped_sizes(), Sizes{});
}

TEST_F(SecretWiping, a_wiping_vector_wipes_each_allocation_it_lets_go) {
  {
    WipingVector<std::uint8_t> key{1, 2, 3};
    key.reserve(64);  // the first allocation is released here
    EXPECT_EQ(wiped_sizes(), Sizes{3});
    // The copy allocates for its 3 elements, not for the 64 reserved in key. It is destroyed
    // first, being declared last, hence 3 and then 64 at the end; the 64 shows that a wipe covers
    // the whole capacity, not just the elements in use.
    WipingVector<std::uint8_t> copy = key;
    EXPECT_EQ(copy, key);
  }
  EXPECT_EQ(wiped_sizes(), (Sizes{3, 3, 64}));
}

TEST_F(SecretWiping, wipe_on_exit_wipes_a_local_array) {
  std::array<std::uint8_t, 5> scratch{1, 2, 3, 4, 5};
  { WipeOnExit wiped(scratch); }
  // The guard borrows the array, which outlives it and can therefore be read afterwards.
  EXPECT_EQ(wiped_sizes(), Sizes{5});
  EXPECT_EQ(scratch, (std::array<std::uint8_t, 5>{}));
}

}  // namespace
}  // namespace zelto::base
