/*
 * Checks appending to a SecretBytes through reserve_secret and append_secret against a plain Bytes
 * built by ordinary insertion. The tests cover contents, growth, whether storage moves, and a
 * source lying inside the destination.
 */
#include "chat-e2e/crypto/bytes.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace zelto::crypto {
namespace {

Bytes counting(std::size_t size, std::uint8_t first) {
  Bytes bytes(size);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

TEST(SecretBytes, appending_keeps_what_was_there_and_adds_the_bytes_in_order) {
  struct Case {
    const char* name;
    std::size_t before, reserved, added;
  };
  // before + added against reserved picks the path: 10 + 22 fills 32 exactly, while 100 + 1 must
  // outgrow 100.
  const Case cases[] = {
      {"nothing to an empty buffer", 0, 0, 0},
      {"one byte to an empty buffer", 0, 0, 1},
      {"into room already made", 10, 64, 20},
      {"exactly the room left", 10, 32, 22},
      {"past the room, growing", 100, 100, 1},
      {"a state's size at once", 3, 0, 152'581},
      {"a small value after a large one", 152'581, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes head = counting(c.before, 1);
    // Values wrap at 256, so a long tail runs 200 to 255 and then on from 0.
    const Bytes tail = counting(c.added, 200);
    SecretBytes out(head.begin(), head.end());
    reserve_secret(out, c.reserved);
    append_secret(out, tail);
    Bytes expected = head;
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(Bytes(out.begin(), out.end()), expected);
    EXPECT_GE(out.capacity(), out.size());
  }
}

TEST(SecretBytes, growth_at_least_doubles_the_room_and_room_enough_moves_nothing) {
  SecretBytes out(100, 7);
  // shrink_to_fit is only a request, so the real capacity is read back rather than taken to be
  // 100.
  out.shrink_to_fit();
  const std::size_t room = out.capacity();
  reserve_secret(out, room + 1);
  EXPECT_GE(out.capacity(), 2 * room);
  EXPECT_EQ(out, SecretBytes(100, 7));

  const std::uint8_t* data = out.data();
  reserve_secret(out, out.capacity());
  append_secret(out, Bytes(out.capacity() - out.size(), 9));
  EXPECT_EQ(out.data(), data);
}

TEST(SecretBytes, a_view_into_the_buffer_itself_is_appended_as_it_was) {
  // With room 0 the 16 extra bytes normally force a reallocation while the source still points
  // into the old storage; with 1024 they fit in place.
  for (const std::size_t room : {std::size_t{0}, std::size_t{1024}}) {
    SCOPED_TRACE(room);
    SecretBytes out = to_secret(counting(40, 0));
    out.shrink_to_fit();
    reserve_secret(out, room);
    append_secret(out, BytesView(out).subspan(8, 16));
    Bytes expected = counting(40, 0);
    const Bytes middle = counting(16, 8);
    expected.insert(expected.end(), middle.begin(), middle.end());
    EXPECT_EQ(Bytes(out.begin(), out.end()), expected);
  }
}

}  // namespace
}  // namespace zelto::crypto
