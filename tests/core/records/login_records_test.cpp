// Sign-in answers and the sign-up mode: the status and mode value sets, optional parts, and a
// nested user or session failing the whole answer.

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/json/json_reader.hpp"
#include "core/json/json_record.hpp"
#include "core/records/login_records.hpp"

namespace zelto::core {
namespace {

// The locale value is what a later test swaps for one that is refused, so the text "en" with its
// quotes should appear here only once.
constexpr std::string_view me_text =
    R"({"id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","username":"ana","display_name":"Ana",)"
    R"("role":"member","locale":"en","must_change_password":false,"totp_enabled":false})";
// Ends with the "current" key because a later test cuts that pair out, leading comma included, and
// needs the remaining text to be valid JSON.
constexpr std::string_view session_text =
    R"({"id":"9a7b3c1e-0f4d-4e2a-8b6c-5d4e3f2a1b0c","device":{"id":)"
    R"("c56a4180-65aa-42ec-a945-5fd21dec0538","name":"laptop","platform":"linux",)"
    R"("app_version":"0.5.0"},"auth_method":"password","created_at":"t","last_used_at":"t",)"
    R"("current":true})";

// The user is spliced in as raw JSON, so a caller can pass a damaged one while the rest of the
// answer stays sound. No mfa_token is written, which lets the first test check that it reads as
// absent.
std::string ok_answer(std::string_view user = me_text) {
  std::string json = R"({"status":"ok","token":"tok-1","user":)";
  json += user;
  json += R"(,"session":)";
  json += session_text;
  json += '}';
  return json;
}

TEST(LoginResponse, a_complete_sign_in_reads_token_user_and_session) {
  auto answer = json::read_document<LoginResponse>(ok_answer());
  ASSERT_TRUE(answer.ok()) << answer.error().message;
  EXPECT_EQ(answer->status, LoginStatus::ok);
  // Fatal, as are the user and session checks below, because the next line dereferences the
  // optional.
  ASSERT_TRUE(answer->token.has_value());
  EXPECT_EQ(answer->token->view(), "tok-1");
  EXPECT_FALSE(answer->mfa_token.has_value());
  ASSERT_TRUE(answer->user.has_value());
  EXPECT_EQ(answer->user->username, "ana");
  ASSERT_TRUE(answer->session.has_value());
  EXPECT_EQ(answer->session->device.name, "laptop");
}

TEST(LoginResponse, an_mfa_step_reads_with_everything_else_absent) {
  auto answer =
      json::read_document<LoginResponse>(R"({"status":"mfa_required","mfa_token":"m-7"})");
  ASSERT_TRUE(answer.ok()) << answer.error().message;
  EXPECT_EQ(answer->status, LoginStatus::mfa_required);
  ASSERT_TRUE(answer->mfa_token.has_value());
  EXPECT_EQ(answer->mfa_token->view(), "m-7");
  EXPECT_FALSE(answer->token.has_value());
  EXPECT_FALSE(answer->user.has_value());
  EXPECT_FALSE(answer->session.has_value());
}

TEST(LoginResponse, status_presence_and_nested_records_decide_the_whole_answer) {
  std::string bad_locale(me_text);
  // The search text and its replacement are both four characters, quotes included. This breaks
  // just the locale, so the refusal must come from its value.
  bad_locale.replace(bad_locale.find(R"("en")"), 4, R"("fr")");
  std::string bad_session(session_text);
  // Fifteen is the length of the searched text, so the whole pair goes and the closing brace
  // stays. The session is then valid JSON that lacks a required key.
  bad_session.replace(bad_session.find(R"(,"current":true)"), 15, "");
  struct Case {
    std::string json;
    bool ok;
  };
  // The reader does not tie the fields to the status: "ok" without a token, user or session still
  // reads, so callers have to check for them before use. Optional parts may be null, but one that
  // is present and malformed fails the whole answer. An unknown status is an error as well, with
  // no catch-all value.
  const Case cases[] = {
      {R"({"status":"ok"})", true},
      {R"({"status":"mfa_required"})", true},
      {R"({"status":"OK"})", false},
      {R"({"status":"pending"})", false},
      {R"({"status":null})", false},
      {R"({"token":"t"})", false},
      {R"({"status":"ok","user":null,"session":null,"token":null,"mfa_token":null})", true},
      {R"({"status":"ok","token":5})", false},
      {R"({"status":"ok","extra":{"nested":{"deep":[1]}}})", true},
      {R"({"status":"ok","status":"ok"})", false},
      {ok_answer(bad_locale), false},
      {R"({"status":"ok","session":)" + bad_session + "}", false},
      {R"({"status":"ok","user":[]})", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json::read_document<LoginResponse>(c.json).ok(), c.ok) << c.json;
  }
}

// How the sign-up settings reader uses the mode: as the reader of its `mode` field.
struct ModeOnly {
  // The starting value is not a fallback for bad input: the key is required, so a missing or
  // unknown mode fails the read.
  SignupMode mode = SignupMode::closed;
};

// read_document finds this overload through its ModeOnly argument. The mode is read by the
// function passed as the third argument to required.
json::Status read_json(json::Reader& reader, ModeOnly& settings) {
  return json::read_record(reader, json::required("mode", settings.mode, signup_mode_read));
}

TEST(SignupMode, accepts_only_its_exact_values) {
  struct Case {
    std::string_view mode;
    std::optional<SignupMode> read;
  };
  // Unlike the conversation kind, the mode has no catch-all, so a new or differently cased word is
  // refused instead of being mapped to some default.
  const Case cases[] = {
      {R"("closed")", SignupMode::closed},
      {R"("invite")", SignupMode::invite},
      {R"("open")", SignupMode::open},
      {R"("Open")", std::nullopt},
      {R"("waitlist")", std::nullopt},
      {R"("")", std::nullopt},
      {"null", std::nullopt},
      {"true", std::nullopt},
  };
  for (const Case& c : cases) {
    // Every document carries a second key that ModeOnly does not know. It is skipped when the mode
    // is good, so a refusal can only be due to the mode.
    std::string json = R"({"mode":)" + std::string(c.mode) + R"(,"waitlist_open":true})";
    auto settings = json::read_document<ModeOnly>(json);
    ASSERT_EQ(settings.ok(), c.read.has_value()) << json;
    if (c.read) {
      EXPECT_EQ(settings->mode, *c.read);
    }
  }
}

}  // namespace
}  // namespace zelto::core
