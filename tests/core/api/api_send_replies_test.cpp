// The reply records that keep parts of an answer as JSON text: that text must come out exactly
// as the server wrote it, whatever it holds, and a wrong shape must fail.

#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "core/api/api_replies.hpp"
#include "core/api/api_send.hpp"
#include "core/json/json_raw_members.hpp"

namespace zelto::core {
namespace {

struct JoinedCase {
  const char* name;
  std::string body;
  std::optional<std::string> call;  // none: the answer fails
  std::optional<std::string> join;
};

void PrintTo(const JoinedCase& c, std::ostream* out) { *out << c.name; }

class CallJoinedBody : public ::testing::TestWithParam<JoinedCase> {};

TEST_P(CallJoinedBody, keeps_each_part_as_written_or_fails) {
  const JoinedCase& c = GetParam();
  auto joined = detail::read_reply<CallJoined>(c.body);
  ASSERT_EQ(joined.ok(), c.call.has_value()) << (joined.ok() ? "" : joined.error().message);
  if (!joined.ok()) return;
  EXPECT_EQ(joined->call.json, *c.call);
  EXPECT_EQ(joined->join.json, *c.join);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallJoinedBody,
    ::testing::Values(
        JoinedCase{"numbers_and_nesting_unchanged",
                   R"( {"join":{"url":"wss://m/x","ttl":1.5e3},"call":{"a":[{"b":[]},"}\"]"]}} )",
                   R"({"a":[{"b":[]},"}\"]"]})", R"({"url":"wss://m/x","ttl":1.5e3})"},
        JoinedCase{"white_space_inside_kept", "{\"call\" :\n { \"a\" : 1 } ,\"join\":{}}",
                   "{ \"a\" : 1 }", "{}"},
        JoinedCase{"escaped_key_names", R"({"c\u0061ll":{"k":"v"},"jo\u0069n":{}})", R"({"k":"v"})",
                   "{}"},
        JoinedCase{"extra_keys_of_any_type", R"({"x":null,"call":{},"y":[1,{"call":2}],"join":{}})",
                   "{}", "{}"},
        JoinedCase{"deep_nesting",
                   "{\"call\":" + std::string(300, '[') + std::string(300, ']') + ",\"join\":{}}",
                   std::nullopt, std::nullopt},  // a call must be an object
        JoinedCase{"call_not_an_object", R"({"call":[],"join":{}})", std::nullopt, std::nullopt},
        JoinedCase{"join_null", R"({"call":{},"join":null})", std::nullopt, std::nullopt},
        JoinedCase{"call_twice", R"({"call":{},"call":{},"join":{}})", std::nullopt, std::nullopt},
        JoinedCase{"trailing_text", R"({"call":{},"join":{}} x)", std::nullopt, std::nullopt},
        JoinedCase{"not_an_object", R"([{"call":{},"join":{}}])", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CallBody, a_call_answer_keeps_the_object_without_the_white_space_around_it) {
  auto call = detail::read_reply<Call>(" \n{\"id\":\"c\",\"p\":[0.25]}\r\n");
  ASSERT_TRUE(call.ok());
  EXPECT_EQ(call->json, R"({"id":"c","p":[0.25]})");
  EXPECT_FALSE(detail::read_reply<Call>("null").ok());
  EXPECT_FALSE(detail::read_reply<Call>("").ok());
}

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
