// A boxed part of a record copies, compares and assigns as the optional it stands in for.

#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/base/boxed.hpp"

namespace zelto::core {
namespace {

// Checks Boxed against the behaviour of std::optional, first for copying and self-assignment, then
// for comparing, moving and clearing. The comparison test runs each operator on a Boxed pair and
// on the matching optional pair, so the optional itself supplies the expected answer.
TEST(Boxed, copies_are_deep_whichever_side_holds_a_value) {
  const Boxed<std::string> empty;
  const Boxed<std::string> full = std::string("kept");
  struct Case {
    const char* name;
    Boxed<std::string> target;
    const Boxed<std::string>* source;
  };
  Case cases[] = {
      {"empty from full", {}, &full},
      {"full from full", std::string("old"), &full},
      {"full from empty", std::string("old"), &empty},
      {"empty from empty", {}, &empty},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.target = *c.source;
    EXPECT_EQ(c.target, *c.source);
    // Appending to the copy would also change full if the two shared storage.
    if (c.target) {
      *c.target += " changed";
      EXPECT_EQ(*full, "kept");
    }
    Boxed<std::string> constructed(*c.source);
    EXPECT_EQ(constructed, *c.source);
  }
  Boxed<std::string> self = std::string("same");
  // Source and target are one object here, so an assignment that freed the old value before
  // copying would lose "same".
  Boxed<std::string>& alias = self;
  self = alias;
  EXPECT_EQ(self, std::string("same"));
}

TEST(Boxed, compares_and_changes_as_an_optional_does) {
  struct Case {
    std::optional<int> a;
    std::optional<int> b;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt}, {1, std::nullopt}, {std::nullopt, 1}, {1, 1}, {1, 2}};
  for (const Case& c : cases) {
    // In the trace, -1 stands for an empty side.
    SCOPED_TRACE(testing::Message() << c.a.value_or(-1) << " " << c.b.value_or(-1));
    const Boxed<int> a(c.a);
    const Boxed<int> b(c.b);
    EXPECT_EQ(a == b, c.a == c.b);
    EXPECT_EQ(a != b, c.a != c.b);
    EXPECT_EQ(a == c.b, c.a == c.b);
    EXPECT_EQ(c.b == a, c.a == c.b);
    EXPECT_EQ(a != c.b, c.a != c.b);
    EXPECT_EQ(c.b != a, c.a != c.b);
    EXPECT_EQ(a == std::nullopt, c.a == std::nullopt);
    // An empty optional must not be dereferenced, so the plain-value comparison runs only when b
    // holds one.
    if (c.b) {
      EXPECT_EQ(a == *c.b, c.a == *c.b);
    }
    EXPECT_EQ(a.to_optional(), c.a);
    EXPECT_EQ(a.value_or(-1), c.a.value_or(-1));
  }

  Boxed<std::string> boxed;
  EXPECT_FALSE(boxed.has_value());
  EXPECT_EQ(boxed.emplace(3, 'x'), "xxx");
  EXPECT_EQ(boxed->size(), 3u);
  boxed = std::string("y");
  EXPECT_EQ(*boxed, "y");
  Boxed<std::string> moved = std::move(boxed);
  EXPECT_EQ(*moved, "y");
  moved.reset();
  EXPECT_FALSE(moved);
  moved = "z";
  EXPECT_EQ(moved, "z");
  moved = std::nullopt;
  EXPECT_EQ(moved, std::nullopt);
  moved = "z";
  // Assigning {} empties the box, as it does for an optional, and does not store an empty string.
  moved = {};
  EXPECT_FALSE(moved);
}

}  // namespace
}  // namespace zelto::core
