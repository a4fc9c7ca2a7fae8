/*
 * Checks how the server address is picked: from server.json in the given folder, or from the
 * built-in address when no such file exists, with both going through the same check. A file that
 * is present but unfit is an error and does not fall back to the built-in address. The table tests
 * load_server_address with an address of its own, while the last two tests use
 * app_load_server_address, which is given only the folder.
 */
#include "desktop/settings/server_override.hpp"

#include <gtest/gtest.h>

#include <string>

#include "desktop/base/command_error.hpp"
#include "tests/desktop/settings/temp_folder.hpp"

namespace zelto::desktop {
namespace {

using testing::TempFolder;
using testing::write_text;

constexpr std::string_view built_in = "https://built-in.example";
// The messages are compared in full, so their wording is part of what is tested. The first covers
// everything wrong with the JSON or its shape; the other three concern a string that was read but
// is no acceptable address.
constexpr const char* not_valid = "server.json is not valid";
constexpr const char* not_url = "server address is not a valid URL";
constexpr const char* not_https = "server address must use https";
constexpr const char* extras = "server address must not carry credentials, a query or a fragment";

TEST(ServerAddress, takes_the_override_file_or_the_built_in_address_through_the_check) {
  struct Case {
    const char* content;  // null: no file
    const char* href;     // null: an error
    const char* message;
  };
  const Case cases[] = {
      {nullptr, "https://built-in.example/", ""},
      {R"({"server_url":"  https://a.example/api  "})", "https://a.example/api/", ""},
      {R"({"server_url":"https://a.example:8443"})", "https://a.example:8443/", ""},
      {R"({"x":1,"server_url":"https://a.example/","y":{"server_url":2}})", "https://a.example/",
       ""},
      {" [\"https://a.example\"]\n", "https://a.example/", ""},
      {"", nullptr, not_valid},
      {"{}", nullptr, not_valid},
      {"[]", nullptr, not_valid},
      {R"(["https://a.example","https://b.example"])", nullptr, not_valid},
      {R"({"server_url":"https://a.example","server_url":"https://b.example"})", nullptr,
       not_valid},
      {R"({"server_url":1})", nullptr, not_valid},
      {R"({"server_url":null})", nullptr, not_valid},
      {R"({"server_url":"https://a.example"} x)", nullptr, not_valid},
      {R"("https://a.example")", nullptr, not_valid},
      {"null", nullptr, not_valid},
      {"{\"server_url\":", nullptr, not_valid},
      {R"({"server_url":"not a url"})", nullptr, not_url},
      {R"({"server_url":"http://a.example"})", nullptr, not_https},
      {R"({"server_url":"https://a.example/?"})", nullptr, extras},
      {R"({"server_url":"https://a.example/#"})", nullptr, extras},
      {R"({"server_url":"https://u:p@a.example/"})", nullptr, extras},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "(no file)");
    // A new folder for each row keeps the row without a file honest, wherever it stands in the
    // table.
    TempFolder temp;
    if (c.content) write_text(temp.path() / "server.json", c.content);

    auto address = load_server_address(temp.path(), built_in);

    if (c.href) {
      ASSERT_TRUE(address) << address.error().message();
      EXPECT_EQ(address->href(), c.href);
    } else {
      ASSERT_FALSE(address);
      EXPECT_EQ(address.error().message(), c.message);
      // Whatever the message, the code stays the same, so callers can rely on it alone.
      EXPECT_EQ(core::err_code(address.error()), "client.config");
    }
  }
}

TEST(ServerAddress, a_folder_in_place_of_the_file_counts_as_no_file) {
  TempFolder temp;
  std::filesystem::create_directories(temp.path() / "server.json");
  auto address = load_server_address(temp.path(), built_in);
  ASSERT_TRUE(address);
  EXPECT_EQ(address->href(), "https://built-in.example/");
}

TEST(ServerAddress, a_bad_file_fails_core_commands_with_client_config) {
  TempFolder temp;
  write_text(temp.path() / "server.json", "{\"server_url\": \"http://a.example\"}");
  auto address = app_load_server_address(temp.path());
  ASSERT_FALSE(address);
  // The JSON carries the code and a null request_id but not the message, so the reason "must use
  // https" does not reach whoever reads this answer.
  EXPECT_EQ(CommandError::from(address.error()).to_json(),
            R"({"code":"client.config","request_id":null})");
}

TEST(ServerAddress, the_built_in_address_passes_the_check) {
  TempFolder temp;
  auto address = app_load_server_address(temp.path());
  ASSERT_TRUE(address) << address.error().message();
  // Only the scheme and path are checked, so the built-in host can change without touching this
  // test.
  EXPECT_EQ(address->scheme(), "https");
  EXPECT_EQ(address->path(), "/");
}

}  // namespace
}  // namespace zelto::desktop
