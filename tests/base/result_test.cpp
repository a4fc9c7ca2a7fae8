// The one value-or-error type and its unwrap helpers.

#include "base/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zelto::base {
namespace {

struct Error {
  std::string text;
};

// An error of a higher layer that takes the lower one's as it is.
struct WideError {
  WideError(Error error) : text("wide: " + error.text) {}
  std::string text;
};

Result<int, Error> parse_digit(char c) {
  if (c < '0' || c > '9') return fail(Error{std::string("not a digit: ") + c});
  return c - '0';
}

Result<std::unique_ptr<int>, Error> boxed(char c) {
  ZELTO_TRY(const int digit, parse_digit(c));
  return std::make_unique<int>(digit);
}

Result<void, Error> check_all(const std::string& text) {
  for (char c : text) ZELTO_TRY_VOID(parse_digit(c));
  return {};
}

// Two unwraps on the way, one into a variable declared before.
Result<int, Error> sum_of_two(const std::string& text) {
  int first = 0;
  ZELTO_TRY(first, parse_digit(text.at(0)));
  ZELTO_TRY(std::unique_ptr<int> second, boxed(text.at(1)));
  return first + *second;
}

Result<int, WideError> widened(char c) {
  ZELTO_TRY(const int digit, parse_digit(c));
  return digit * 10;
}

std::pair<int, int> pair_of(int a, int b) { return {a, b}; }
Result<std::pair<int, int>, Error> pair_result(int a, int b) { return pair_of(a, b); }

Result<int, Error> first_of_pair() {
  // Commas in the expression reach the macro as one argument.
  ZELTO_TRY(auto pair, pair_result(1, 2));
  return pair.first;
}

// A result of another type is never taken for a value: a Result<bool> would read its ok().
static_assert(!std::is_constructible_v<Result<bool, Error>, Result<int, Error>>);
static_assert(!std::is_constructible_v<Result<bool, WideError>, Result<bool, Error>>);
static_assert(std::is_constructible_v<Result<bool, WideError>, Unexpected<Error>>);

TEST(Result, holds_a_value_or_an_error) {
  Result<int, Error> seven = parse_digit('7');
  ASSERT_TRUE(seven.ok());
  EXPECT_TRUE(static_cast<bool>(seven));
  EXPECT_EQ(*seven, 7);
  EXPECT_EQ(seven.value(), 7);

  Result<int, Error> refused = parse_digit('x');
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text, "not a digit: x");
  EXPECT_EQ(std::move(refused).error().text, "not a digit: x");

  Result<void, Error> done;
  EXPECT_TRUE(done.ok());
  Result<void, Error> failed = fail(Error{"no"});
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "no");
}

TEST(Result, the_unwrap_helpers_pass_the_first_error_on_and_the_value_through) {
  struct Case {
    std::string text;
    std::string error;  // empty: the sum is expected
    int sum;
  };
  const Case cases[] = {
      {"34", "", 7},
      {"x4", "not a digit: x", 0},
      {"3y", "not a digit: y", 0},
      {"xy", "not a digit: x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto sum = sum_of_two(c.text);
    ASSERT_EQ(sum.ok(), c.error.empty());
    if (sum.ok()) {
      EXPECT_EQ(*sum, c.sum);
    } else {
      EXPECT_EQ(sum.error().text, c.error);
    }
    const auto checked = check_all(c.text);
    EXPECT_EQ(checked.ok(), c.error.empty());
    if (!checked.ok()) {
      EXPECT_EQ(checked.error().text, c.error);
    }
  }
  EXPECT_EQ(*first_of_pair(), 1);
}

TEST(Result, an_unwrap_into_another_error_type_takes_that_types_own_conversion) {
  EXPECT_EQ(*widened('4'), 40);
  const auto refused = widened('z');
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text, "wide: not a digit: z");
}

}  // namespace
}  // namespace zelto::base
