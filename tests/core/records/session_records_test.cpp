// Session records: every field required, free-text platform and times, and the page's key order.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/session_records.hpp"

namespace zelto::core {
namespace {

// Reads one fixed session text, and variants of it with a single piece replaced, through
// json::read_document, then checks which are accepted, what the fields hold and what the writer
// gives back. The constant is the input of nearly every check and also the exact output expected
// by the last test, so its key order and lack of spaces matter. The variants come from a helper
// that finds a piece by its literal text, so changing the constant means changing the pieces in
// the tests too.
constexpr std::string_view session_text =
    R"({"id":"9a7b3c1e-0f4d-4e2a-8b6c-5d4e3f2a1b0c","device":{"id":)"
    R"("c56a4180-65aa-42ec-a945-5fd21dec0538","name":"laptop","platform":"linux",)"
    R"("app_version":"0.5.0"},"auth_method":"password","created_at":"2024-01-01T08:00:00Z",)"
    R"("last_used_at":"2024-01-02T09:30:00Z","current":true})";

// session_text with one `"key":value` piece (the first occurrence) replaced.
std::string with(std::string_view piece, std::string_view replacement) {
  // The piece must occur in the text. A miss is first recorded with the piece as the message, and
  // then replace throws std::out_of_range because npos lies past the end.
  std::string text(session_text);
  std::size_t at = text.find(piece);
  EXPECT_NE(at, std::string::npos) << piece;
  text.replace(at, piece.size(), replacement);
  return text;
}

TEST(SessionRecord, reads_every_field) {
  auto session = json::read_document<Session>(session_text);
  ASSERT_TRUE(session.ok()) << session.error().message;
  EXPECT_EQ(session->id, *Uuid::parse("9a7b3c1e-0f4d-4e2a-8b6c-5d4e3f2a1b0c"));
  EXPECT_EQ(session->device, (SessionDevice{*Uuid::parse("c56a4180-65aa-42ec-a945-5fd21dec0538"),
                                            "laptop", "linux", "0.5.0"}));
  EXPECT_EQ(session->auth_method, "password");
  EXPECT_EQ(session->created_at, "2024-01-01T08:00:00Z");
  EXPECT_EQ(session->last_used_at, "2024-01-02T09:30:00Z");
  EXPECT_TRUE(session->current);
}

TEST(SessionRecord, every_field_of_session_and_device_is_required) {
  const std::string_view pieces[] = {
      R"("id":"9a7b3c1e-0f4d-4e2a-8b6c-5d4e3f2a1b0c")",
      R"("device":{"id":"c56a4180-65aa-42ec-a945-5fd21dec0538","name":"laptop","platform":"linux","app_version":"0.5.0"})",
      R"("id":"c56a4180-65aa-42ec-a945-5fd21dec0538")",
      R"("name":"laptop")",
      R"("platform":"linux")",
      R"("app_version":"0.5.0")",
      R"("auth_method":"password")",
      R"("created_at":"2024-01-01T08:00:00Z")",
      R"("last_used_at":"2024-01-02T09:30:00Z")",
      R"("current":true)",
  };
  for (std::string_view piece : pieces) {
    // Keeps the text up to and including the first colon, so "name":"laptop" gives "name": and the
    // whole device piece gives "device":, which lets null stand in for the nested object as well.
    std::string key(piece.substr(0, piece.find(':') + 1));
    // Putting an unknown key in place of the piece keeps the commas right, so the text stays
    // well-formed JSON and the absent field is the reason for the refusal.
    EXPECT_FALSE(json::read_document<Session>(with(piece, R"("ignored":0)")).ok()) << piece;
    EXPECT_FALSE(json::read_document<Session>(with(piece, key + "null")).ok()) << piece;
  }
}

TEST(SessionRecord, free_text_fields_read_whatever_the_server_sent) {
  struct Case {
    std::string_view piece;
    std::string_view replacement;
  };
  // The last two rows add unknown keys with nested values, one in the session and one inside the
  // device; both must be skipped.
  const Case cases[] = {
      {R"("name":"laptop")", R"("name":"")"},
      {R"("platform":"linux")", R"("platform":"beos")"},
      {R"("created_at":"2024-01-01T08:00:00Z")", R"("created_at":"last week")"},
      {R"("last_used_at":"2024-01-02T09:30:00Z")", R"("last_used_at":"")"},
      {R"("auth_method":"password")", R"("auth_method":"sso")"},
      {R"("current":true)", R"("current":false,"extra":{"a":[1]})"},
      {R"("app_version":"0.5.0")", R"("app_version":"0.5.0","os":["x"])"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(json::read_document<Session>(with(c.piece, c.replacement)).ok()) << c.replacement;
  }
}

TEST(SessionRecord, wrong_types_and_repeated_keys_fail) {
  struct Case {
    std::string_view piece;
    std::string_view replacement;
  };
  // A repeated key is refused even when both values are equal, in the session (current) and in the
  // nested device (name).
  const Case cases[] = {
      {R"("current":true)", R"("current":"true")"},
      {R"("current":true)", R"("current":true,"current":true)"},
      {R"("platform":"linux")", R"("platform":3)"},
      {R"("name":"laptop")", R"("name":"laptop","name":"laptop")"},
      {R"("id":"9a7b3c1e-0f4d-4e2a-8b6c-5d4e3f2a1b0c")", R"("id":"session-1")"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(json::read_document<Session>(with(c.piece, c.replacement)).ok()) << c.replacement;
  }
}

TEST(SessionRecord, one_bad_session_fails_the_whole_list) {
  // The piece removed here includes its trailing comma, so the second element is valid JSON that
  // merely lacks last_used_at.
  const std::string list = "[" + std::string(session_text) + "," +
                           with(R"("last_used_at":"2024-01-02T09:30:00Z",)", "") + "]";
  EXPECT_FALSE(json::read_document<std::vector<Session>>(list).ok());
}

TEST(SessionRecord, writer_keeps_the_key_order_it_was_read_in) {
  auto session = json::read_document<Session>(session_text);
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(json::to_json(*session), session_text);
}

}  // namespace
}  // namespace zelto::core
