// The envelope of a realtime frame: its two shapes, the keys it checks, the depth limit, and the
// data value handed on with repeated keys reduced to their last value.

#include <gtest/gtest.h>

#include <string>

#include "core/events/server_event_frame.hpp"
#include "tests/core/realtime_events/event_cases.hpp"

namespace zelto::core {
namespace {

using namespace events_test;
using namespace std::string_literals;

std::string nested_arrays(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

struct Envelope {
  std::string text;
  std::string type;
  std::string data;  // compact, as handed to the record readers
};

TEST(FrameEnvelope, reads_the_type_and_the_data_of_both_shapes) {
  const Envelope cases[] = {
      {R"({"type":"x","data":{"a":1}})", "x", R"({"a":1})"},
      {R"({"data":[1,"b"],"type":"x"})", "x", R"([1,"b"])"},
      {R"({"type":"x"})", "x", "null"},
      {R"({"type":"x","data":null})", "x", "null"},
      {" \t\r\n{\"type\":\"x\",\"data\":true} \n", "x", "true"},
      {R"({"type":"x","id":{"type":1,"data":2},"Type":"y","DATA":3})", "x", "null"},
      {R"({"type":""})", "", "null"},
      {R"({"type":"\u0068ello"})", "hello", "null"},
      {R"(["x"])", "x", "null"},
      {R"(["x",{"k":"v"}])", "x", R"({"k":"v"})"},
      {R"(["x",null])", "x", "null"},
      // Inside the data the last of a repeated key counts, at every depth, whatever it held.
      {R"({"type":"x","data":{"a":1,"b":{"c":1,"c":[2]},"a":3}})", "x", R"({"a":3,"b":{"c":[2]}})"},
      {R"({"type":"x","data":{"a":{"deep":[1]},"a":"flat"}})", "x", R"({"a":"flat"})"},
      {R"({"type":"x","data":[{"k":1,"k":2},{"k":3}]})", "x", R"([{"k":2},{"k":3}])"},
      // Numbers keep their kind: integers of either sign, and fractions (5.0 stays a fraction).
      {R"({"type":"x","data":[5.0,-3,18446744073709551615,-9223372036854775808,1e2]})", "x",
       R"([5.0,-3,18446744073709551615,-9223372036854775808,100.0])"},
      {R"({"type":"x","data":"\u0000\n\"é"})", "x", "\"\\u0000\\n\\\"é\""},
  };
  for (const Envelope& c : cases) {
    auto frame = frame_parse(c.text);
    ASSERT_TRUE(frame.ok()) << c.text << "\n" << frame.error().message;
    EXPECT_EQ(frame->type, c.type) << c.text;
    EXPECT_EQ(frame->data, c.data) << c.text;
  }
}

TEST(FrameEnvelope, nests_127_levels_with_the_envelope_and_no_more) {
  const std::string at_limit = R"({"type":"x","data":)" + nested_arrays(126) + "}";
  auto frame = frame_parse(at_limit);
  ASSERT_TRUE(frame.ok()) << frame.error().message;
  EXPECT_EQ(frame->data, nested_arrays(126));
  EXPECT_TRUE(frame_parse(R"(["x",)" + nested_arrays(126) + "]").ok());

  EXPECT_EQ(refusal(R"({"type":"x","data":)" + nested_arrays(127) + "}"),
            "realtime frame: nesting deeper than 127 levels");
  EXPECT_EQ(refusal(R"(["x",)" + nested_arrays(127) + "]"),
            "realtime frame: nesting deeper than 127 levels");
  // The value of a skipped envelope key is not built, so its depth does not count.
  EXPECT_TRUE(frame_parse(R"({"type":"x","id":)" + nested_arrays(5000) + "}").ok());
}

struct Refused {
  std::string text;
  std::string message;  // exact; empty: only the frame prefix is checked (the parser's words)
};

TEST(FrameEnvelope, refuses_what_is_not_one_readable_envelope) {
  const Refused cases[] = {
      {"", ""},
      {" \t\n", ""},
      {R"({"type":"x"} {"type":"x"})", ""},
      {R"({"type":"x"},)", ""},
      {R"({"type":"x"}x)", ""},
      {R"({"type":"x")", ""},
      {R"({"type":"stickers.changed","data":{]})", ""},
      {R"({"type":"stickers.changed","data":[1,]})", ""},
      {R"({"type":"x","data":'a'})", ""},
      {"{\"type\":\"x\",\"data\":\"a\0b\"}"s, ""},
      {"{\"type\":\"x\",\"data\":\"\xC3\x28\"}", ""},
      {"\xEF\xBB\xBF{\"type\":\"x\"}", "realtime frame: invalid JSON: byte order mark"},
      {R"("hello")", "realtime frame: expected an object or an array, found a string"},
      {"null", "realtime frame: expected an object or an array, found null"},
      {"17", "realtime frame: expected an object or an array, found a number"},
      {R"({})", R"(realtime frame: missing key "type")"},
      {R"({"Type":"hello"})", R"(realtime frame: missing key "type")"},
      {R"({"data":{}})", R"(realtime frame: missing key "type")"},
      {R"({"type":"x","type":"x"})", R"(realtime frame: key "type" occurs more than once)"},
      {R"({"type":"x","data":1,"data":1})", R"(realtime frame: key "data" occurs more than once)"},
      {R"({"type":5})", R"(realtime frame: key "type" must hold a string, found a number)"},
      {R"({"type":null})", R"(realtime frame: key "type" must hold a string, found null)"},
      {R"({"type":["hello"]})", R"(realtime frame: key "type" must hold a string, found an array)"},
      {R"({"type":{"hello":null}})",
       R"(realtime frame: key "type" must hold a string, found an object)"},
      {"[]", "realtime frame: an empty array has no type"},
      {R"([true,{}])", R"(realtime frame: key "type" must hold a string, found a boolean)"},
      {R"(["x",{},null])", "realtime frame: an envelope array has more than two elements"},
  };
  for (const Refused& c : cases) {
    std::string message = refusal(c.text);
    if (c.message.empty()) {
      EXPECT_TRUE(message.starts_with("realtime frame: invalid JSON")) << c.text << "\n" << message;
    } else {
      EXPECT_EQ(message, c.message) << c.text;
    }
  }
}

}  // namespace
}  // namespace zelto::core
