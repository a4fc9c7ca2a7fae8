// The raw members of an object, which records that keep parts of an answer as JSON text span.

#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "core/api/api_send.hpp"
#include "core/json/json_raw_members.hpp"

namespace zelto::core {
namespace {

TEST(RawMembers, deep_values_are_spanned_without_recursion) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string text = "{\"a\":" + deep + ",\"b\":\"x\"}";
  auto members = json::raw_object_members(text);
  ASSERT_TRUE(members.has_value());
  ASSERT_EQ(members->size(), 2u);
  EXPECT_EQ((*members)[0].value.size(), deep.size());
  EXPECT_EQ((*members)[1].key, "b");
  EXPECT_EQ((*members)[1].value, "\"x\"");
}

}  // namespace
}  // namespace zelto::core
