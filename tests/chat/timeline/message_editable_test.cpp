/*
 * Checks how a message gets its edit deadline: its creation time plus a window in seconds, written
 * as a timestamp again. The first table keeps sender and user the same and varies the time and the
 * window. The second keeps the time and varies who asks, what is known and what state the message
 * is in. Where no deadline can be worked out, the field stays empty.
 */
#include "core/chat/client/message_editable.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "tests/chat/timeline/timeline_fixture.hpp"

namespace zelto::chat {
namespace {

using namespace timeline_testing;

TEST(MessageFillEditableUntil, AddsTheWindowInTheSendersOffset) {
  struct Case {
    const char* created_at;
    std::int64_t window;
    std::optional<std::string> expected;
  };
  // The offset is kept and the sum is made in local time, so the +03:00 row moves from 10:00 to
  // 10:15. Fractions lose trailing zeros and are cut after nine digits. Lower-case t and z or a
  // space are read but written in the standard form, and +00:00 becomes Z. The largest window must
  // give no deadline instead of overflowing.
  const Case cases[] = {
      {"2025-03-01T10:00:00.250+03:00", 900, "2025-03-01T10:15:00.25+03:00"},
      {"2025-01-01T23:50:00Z", 900, "2025-01-02T00:05:00Z"},
      {"2024-02-28T23:59:59-05:30", 2, "2024-02-29T00:00:01-05:30"},
      {"2023-12-31T23:59:00.000000001Z", 60, "2024-01-01T00:00:00.000000001Z"},
      {"2025-06-01T12:00:00.1234567891Z", 0, "2025-06-01T12:00:00.123456789Z"},
      {"2025-06-01t12:00:00z", 1, "2025-06-01T12:00:01Z"},
      {"2025-06-01 12:00:00+00:00", 1, "2025-06-01T12:00:01Z"},
      {"2016-12-31T23:59:60Z", 1, "2017-01-01T00:00:00Z"},  // a leap second reads as :59
      {"2025-06-01T12:00:00Z", -3600, "2025-06-01T11:00:00Z"},
      {"9999-12-31T23:59:00Z", 59, "9999-12-31T23:59:59Z"},
      {"9999-12-31T23:59:00Z", 60, std::nullopt},  // year 10000 cannot be written
      {"0000-01-01T00:00:30Z", -31, std::nullopt},
      {"2025-02-29T00:00:00Z", 1, std::nullopt},  // no such day
      {"2025-06-01T24:00:00Z", 1, std::nullopt},
      {"2025-06-01T12:00:00", 1, std::nullopt},  // no offset
      {"2025-06-01T12:00:00.Z", 1, std::nullopt},
      {"yesterday", 1, std::nullopt},
      {"2025-06-01T12:00:00Z", std::numeric_limits<std::int64_t>::max(), std::nullopt},
  };
  for (const Case& c : cases) {
    core::Message m = message(1, alice);
    m.created_at = c.created_at;
    EXPECT_EQ(message_fill_editable_until(m, alice, c.window).editable_until, c.expected)
        << c.created_at << " + " << c.window;
  }
}

TEST(MessageFillEditableUntil, OnlyTheUsersLiveMessagesWithoutADeadlineOnceAllIsKnown) {
  core::Message own = message(1, alice);
  // Each copy differs from the user's own message in one field, so a row that fails points to one
  // rule.
  core::Message deleted = own;
  deleted.deleted_at = "2025-01-01T00:01:00Z";
  core::Message has_deadline = own;
  has_deadline.editable_until = "2030-01-01T00:00:00Z";
  struct Case {
    const char* what;
    core::Message message;
    std::optional<Uuid> user;
    std::optional<std::int64_t> window;
    std::optional<std::string> expected;
  };
  // The fixture creates messages at 00:00:00, so 900 seconds give 00:15:00. A deadline that is
  // already there stays, even though it differs from that sum.
  const Case cases[] = {
      {"own", own, alice, 900, "2025-01-01T00:15:00Z"},
      {"another sender", message(1, bob), alice, 900, std::nullopt},
      {"deleted", deleted, alice, 900, std::nullopt},
      {"already filled", has_deadline, alice, 900, "2030-01-01T00:00:00Z"},
      {"user unknown", own, std::nullopt, 900, std::nullopt},
      {"window unknown", own, alice, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_fill_editable_until(c.message, c.user, c.window).editable_until, c.expected)
        << c.what;
  }
}

}  // namespace
}  // namespace zelto::chat
