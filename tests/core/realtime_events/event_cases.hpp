#pragma once
// Building blocks for the realtime event tests: frame texts around a data value, decoding with
// the error text at hand, and small valid records to nest.

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/events/server_event.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core::events_test {

using records_test::id_a;
using records_test::id_b;
using records_test::id_c;
using records_test::JsonObject;
using records_test::quote;

inline std::string frame(std::string_view type, std::string_view data) {
  std::string text = R"({"type":)";
  text.append(quote(type)).append(R"(,"data":)").append(data).push_back('}');
  return text;
}

// The event the text decodes to, as T; a failure to decode or another kind of event fails the
// test and gives none.
template <class T>
std::optional<T> decoded_as(std::string_view text) {
  auto event = realtime_decode_frame(text);
  if (!event) {
    ADD_FAILURE() << text << "\n" << event.error().message();
    return std::nullopt;
  }
  if (!std::holds_alternative<T>(*event)) {
    ADD_FAILURE() << text << "\ndecoded as " << server_event_type(*event);
    return std::nullopt;
  }
  return std::get<T>(std::move(*event));
}

// The protocol message of a text that must not decode; empty when it decodes.
inline std::string refusal(std::string_view text) {
  auto event = realtime_decode_frame(text);
  if (event) return {};
  EXPECT_TRUE(event.error().is<CoreError::Protocol>()) << text;
  EXPECT_EQ(err_code(event.error()), "client.protocol") << text;
  return std::string(event.error().message());
}

// One data value for a type and whether the frame must decode.
struct DataCase {
  std::string data;
  bool ok;
};

inline void expect_data_cases(std::string_view type, std::initializer_list<DataCase> cases) {
  const std::string prefix = "realtime " + std::string(type) + ": ";
  for (const DataCase& c : cases) {
    std::string text = frame(type, c.data);
    std::string message = refusal(text);
    if (c.ok) {
      EXPECT_EQ(message, "") << text;
    } else {
      EXPECT_TRUE(message.starts_with(prefix)) << text << "\n" << message;
    }
  }
}

inline const std::string time_text = R"("2024-05-01T10:00:00Z")";

inline const JsonObject call_object{
    {"id", quote(id_a)},         {"conversation_id", quote(id_b)}, {"video", "false"},
    {"started_by", quote(id_c)}, {"status", R"("ringing")"},       {"created_at", time_text},
    {"participants", "[]"},
};

inline const JsonObject attachment_object{
    {"id", quote(id_c)},  {"kind", R"("file")"},    {"filename", R"("a.pdf")"},
    {"size_bytes", "10"}, {"status", R"("ready")"}, {"created_at", time_text},
};

}  // namespace zelto::core::events_test
