// The commands that add a picked file to a pack and import a Telegram set, through the
// dispatcher against the fake server: what each answers, and that a token serves once.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/files/staging.hpp"
#include "desktop/registry/shared_states.hpp"
#include "tests/desktop/stickers/sticker_fixture.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

// Puts in-memory files into a staging registry shared with the shell's states, calls the commands
// by name and compares their JSON answers. What a call left behind is then read from the registry
// and from the requests the fake servers recorded. SetUp starts the client first and registers the
// registry with its shell after that.
class StickerAddCommand : public testing_support::StickerClientTest {
 protected:
  StickerAddCommand() : StickerClientTest("zelto-sticker-add") {}
  void SetUp() override {
    start_with_stickers();
    shell_->states.register_staging(staging_);
  }

  // Every byte is 7, so name and size are all that tells one staged file from another.
  std::string stage(std::string name, std::size_t size) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(size, 7);
    auto staged = staging_->add(StagedBytes(std::move(bytes)), std::move(name), size);
    EXPECT_TRUE(staged.ok());
    return staged.value().token.to_string();
  }

  json add_args(const std::string& token, std::string emoji = "😺") {
    return {{"packId", testing_support::sticker_pack_id}, {"token", token}, {"emoji", emoji}};
  }

  std::shared_ptr<Staging> staging_ = std::make_shared<Staging>();
};

TEST_F(StickerAddCommand, adds_the_file_after_four_answers_that_it_is_not_ready) {
  stickers_.set_not_ready(4);
  const std::string token = stage("sticker.webp", 1000);
  // The core sleeps on the manual clock between registrations, so a plain call would wait for a
  // clock nobody moves. Four refusals and the success make the five registrations.
  auto answer = call_moving_clock("sticker_add", add_args(token, ""));
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(stickers_.registrations().size(), 5u);
  EXPECT_EQ(answer.value.size(), 9u);
  EXPECT_EQ(answer.value["pack_id"], testing_support::sticker_pack_id);
  EXPECT_EQ(answer.value["emoji"], "");
  EXPECT_EQ(answer.value["size_bytes"], 1000);
  // The token is used up.
  auto again = shell_->call("sticker_add", add_args(token));
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.value["code"], "file.not_staged");
}

TEST_F(StickerAddCommand, a_file_that_is_no_sticker_is_refused_and_its_token_is_gone) {
  struct Case {
    std::string name;
    std::size_t size;
    std::string code;
  };
  // 600,000 is over the 524,288 bytes a sticker may have; the other two are small, so only their
  // names can get them refused.
  const Case cases[] = {
      {"big.png", 600'000, "sticker.too_large"},
      {"moving.gif", 1000, "sticker.format_invalid"},
      {"photo.jpeg", 1000, "sticker.format_invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string token = stage(c.name, c.size);
    auto answer = shell_->call("sticker_add", add_args(token));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, (json{{"code", c.code}, {"request_id", nullptr}}));
    // A refusal uses up the token as well, so a retry has to stage the file again.
    EXPECT_FALSE(staging_->get(*core::Uuid::parse(token)));
  }
  EXPECT_EQ(requests_of("POST", "/v1/uploads/"), 0u);
}

TEST_F(StickerAddCommand, an_import_refuses_a_malformed_token_before_any_request) {
  // Set-up has already sent requests, so the test compares with this count and not with zero.
  const std::size_t before = server_.requests().size();
  auto answer = shell_->call(
      "sticker_import_telegram",
      {{"link", "addstickers/Cats"}, {"token", "123:short"}, {"visibility", "shared"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, (json{{"code", "telegram.token_invalid"}, {"request_id", nullptr}}));
  EXPECT_EQ(server_.requests().size(), before);
}

}  // namespace
}  // namespace zelto::desktop
