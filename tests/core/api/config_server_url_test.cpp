// The check of the server address at start-up.

#include "core/net/config.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zelto::core {
namespace {

// One call to the address check is driven by two tables, one of accepted addresses with their
// normalised form and one of refused addresses with their exact message. Both tables feed the same
// test body, which picks its branch by whether a row has an expected base. A refusal must also
// carry the configuration error type and its public code. The messages are shared constants, so
// rows refused for the same reason expect the same text.
constexpr std::string_view not_a_url = "server address is not a valid URL";
constexpr std::string_view not_https = "server address must use https";
constexpr std::string_view has_extras =
    "server address must not carry credentials, a query or a fragment";

// Accepted rows leave the message empty, as it is compared only for a refusal.
struct AddressCase {
  const char* name;
  std::string address;
  std::optional<std::string> base;  // the accepted base, or none
  std::string_view message;         // when refused
};

class ServerAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddress, is_normalised_or_refused) {
  const AddressCase& c = GetParam();
  const CoreResult<Url> result = config_check_server_url(c.address);
  if (c.base) {
    // The streamed error text is evaluated only when the assertion fails, so error() is not called
    // on a successful result.
    ASSERT_TRUE(result.ok()) << result.error().message();
    EXPECT_EQ(result->href(), *c.base);
    return;
  }
  ASSERT_FALSE(result.ok()) << result->href();
  // get_if gives null when the error holds another kind, so the pointer is asserted before the
  // message is read through it.
  const auto* bad = result.error().get_if<CoreError::BadConfig>();
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->message, c.message);
  EXPECT_EQ(err_code(result.error()), "client.config");
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, ServerAddress,
    testing::Values(
        AddressCase{"white_space_trimmed", " \t https://example.com/api/ \r\n",
                    "https://example.com/api/"},
        // U+3000 and U+00A0 in front, U+2028 behind.
        AddressCase{"unicode_white_space_trimmed",
                    "\xE3\x80\x80\xC2\xA0https://example.com/\xE2\x80\xA8", "https://example.com/"},
        AddressCase{"slash_appended", "https://example.com/api", "https://example.com/api/"},
        AddressCase{"slash_kept", "https://example.com/api/", "https://example.com/api/"},
        AddressCase{"no_path_gets_root", "https://example.com", "https://example.com/"},
        AddressCase{"normalised", "HTTPS://Example.COM:443", "https://example.com/"},
        AddressCase{"port_kept", "https://example.com:8443/x", "https://example.com:8443/x/"},
        AddressCase{"empty_user_name_is_none", "https://@example.com/", "https://example.com/"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Refused, ServerAddress,
    testing::Values(
        AddressCase{"http", "http://example.com/", std::nullopt, not_https},
        AddressCase{"ftp", "ftp://example.com/", std::nullopt, not_https},
        AddressCase{"wss", "wss://example.com/", std::nullopt, not_https},
        AddressCase{"mailto", "mailto:admin@example.com", std::nullopt, not_https},
        AddressCase{"scheme_decides_first", "http://u@example.com/?q", std::nullopt, not_https},
        AddressCase{"no_scheme", "example.com/api", std::nullopt, not_a_url},
        AddressCase{"empty", "", std::nullopt, not_a_url},
        AddressCase{"blank", " \xE3\x80\x80 ", std::nullopt, not_a_url},
        AddressCase{"bad_host", "https://exa mple.com/", std::nullopt, not_a_url},
        AddressCase{"bad_port", "https://example.com:99999/", std::nullopt, not_a_url},
        AddressCase{"user_name", "https://admin@example.com/", std::nullopt, has_extras},
        AddressCase{"password_only", "https://:secret@example.com/", std::nullopt, has_extras},
        AddressCase{"user_and_password", "https://a:b@example.com/", std::nullopt, has_extras},
        AddressCase{"bare_question_mark", "https://example.com/api?", std::nullopt, has_extras},
        AddressCase{"query", "https://example.com/?a=1", std::nullopt, has_extras},
        AddressCase{"bare_hash", "https://example.com/#", std::nullopt, has_extras},
        AddressCase{"fragment", "https://example.com/api#top", std::nullopt, has_extras}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelto::core
