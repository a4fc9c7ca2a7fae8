// The record a failed command answers the page with.

#include "desktop/base/command_error.hpp"

#include <gtest/gtest.h>

namespace zelto::desktop {
namespace {

using core::CoreError;

// The expected values are whole strings, so the order of the two keys, the spacing and the
// escaping are fixed too. Details such as "keyring locked" and the HTTP status must not appear in
// the output.
TEST(CommandErrorJson, carries_code_and_request_id_only) {
  struct Case {
    CoreError error;
    std::string json;
  };
  // A missing request id becomes `null`, while an empty one stays `""`; the two `a.b` rows keep
  // these apart. The last row checks that quotes, backslashes and line breaks are escaped in both
  // fields, so that the record stays valid JSON.
  const Case cases[] = {
      {CoreError::offline(), R"({"code":"network.offline","request_id":null})"},
      {CoreError::timeout(), R"({"code":"network.timeout","request_id":null})"},
      {CoreError::tls(), R"({"code":"network.tls","request_id":null})"},
      {CoreError::protocol("could not decode the response"),
       R"({"code":"client.protocol","request_id":null})"},
      {CoreError::storage("keyring locked"), R"({"code":"client.storage","request_id":null})"},
      {CoreError::bad_config("server address must use https"),
       R"({"code":"client.config","request_id":null})"},
      {CoreError::wrong_state(), R"({"code":"client.wrong_state","request_id":null})"},
      {core::err_from_code("e2e.not_encrypted"),
       R"({"code":"e2e.not_encrypted","request_id":null})"},
      {CoreError::api("message.too_long", "req-7", 422),
       R"({"code":"message.too_long","request_id":"req-7"})"},
      {CoreError::api("a.b", std::nullopt, 500), R"({"code":"a.b","request_id":null})"},
      {CoreError::api("a.b", "", 500), R"({"code":"a.b","request_id":""})"},
      {CoreError::api_local("file.missing"), R"({"code":"file.missing","request_id":null})"},
      {CoreError::api("quote\"back\\slash", "line\nbreak", 400),
       R"({"code":"quote\"back\\slash","request_id":"line\nbreak"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandError::from(c.error).to_json(), c.json);
  }
}

// An error known only by its code still carries the `request_id` key, as `null`, so the page reads
// one shape in both cases.
TEST(CommandErrorJson, from_fixed_code) {
  EXPECT_EQ(CommandError::from_code("client.save_failed").to_json(),
            R"({"code":"client.save_failed","request_id":null})");
}

}  // namespace
}  // namespace zelto::desktop
