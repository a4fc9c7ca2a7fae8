// One sticker file into a pack against the fake server: the upload in one PATCH, the
// registration and its repeats while the server has not finished the file, and the refusals
// made before anything is sent.

#include "core/chat/stickers/sticker_upload.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/desktop/stickers/sticker_fixture.hpp"

namespace zelto::desktop {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Awaits the upload coroutine itself, with no command in between, and compares its result with
// what the fake server recorded. The coroutine gets a clock of its own, whose sleeps end at once
// and are noted, so the pauses between registrations can be checked to the millisecond without
// waiting. Content comes either as bytes in memory, built here, or as a path.
core::StagedSource bytes_of(const std::string& text) {
  return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

class StickerUpload : public testing_support::StickerClientTest {
 protected:
  StickerUpload() : StickerClientTest("zelto-sticker-upload") {}
  // The core does not get the manual clock here; the pauses under test are read from pauses_
  // alone.
  void SetUp() override { start_with_stickers(false); }

  core::CoreResult<core::Sticker> upload(std::string name, core::StagedSource content,
                                         std::string emoji = "😺") {
    return run_moving_clock(chat::stickers_upload(
        *client_, pauses_, *core::Uuid::parse(testing_support::sticker_pack_id), std::move(name),
        std::move(emoji), std::move(content)));
  }

  // Notes the sleeps of every upload until take_sleeps empties it, so a test that compares them
  // must take them after each upload.
  testing_support::SkippingClock pauses_;
};

TEST_F(StickerUpload, sends_the_file_in_one_patch_and_registers_it_with_the_emoji_unchanged) {
  const std::string file(300'000, 'w');
  auto sticker = upload("sticker.webp", bytes_of(file), "");
  ASSERT_TRUE(sticker.ok()) << core::err_code(sticker.error());
  const auto created = uploads_.uploads();
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].metadata,
            "filename c3RpY2tlci53ZWJw,filetype aW1hZ2Uvd2VicA==,kind ZmlsZQ==");
  EXPECT_EQ(created[0].bytes, file);
  EXPECT_EQ(requests_of("PATCH", "/v1/uploads/"), 1u);
  const auto registrations = stickers_.registrations();
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].pack_id, testing_support::sticker_pack_id);
  // The upload's id is made during the run, so it is read from the body and put back into the
  // expected text. The comparison then fixes the order of the keys and the spelling of the id.
  const core::Uuid attachment =
      *core::Uuid::parse(json::parse(registrations[0].body)["upload_id"].get<std::string>());
  EXPECT_EQ(registrations[0].body,
            R"({"upload_id":")" + attachment.to_string() + R"(","emoji":""})");
  EXPECT_EQ(sticker->pack_id.to_string(), testing_support::sticker_pack_id);
  EXPECT_EQ(sticker->size_bytes, 300'000);
}

TEST_F(StickerUpload, a_file_not_ready_yet_is_registered_again_four_times_at_most) {
  struct Case {
    int not_ready;
    std::vector<std::chrono::milliseconds> pauses;
    std::string code;  // empty: the sticker
  };
  // The pause starts at 400 ms and doubles. Two refusals cost two pauses and three registrations;
  // with five, the fifth registration is the last and its refusal is returned with no further
  // pause.
  const Case cases[] = {
      {2, {400ms, 800ms}, ""},
      {4, {400ms, 800ms, 1600ms, 3200ms}, ""},
      {5, {400ms, 800ms, 1600ms, 3200ms}, "file.not_ready"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.not_ready);
    stickers_.set_not_ready(c.not_ready);
    const auto before = stickers_.registrations().size();
    auto sticker = upload("s.png", bytes_of("png"));
    EXPECT_EQ(pauses_.take_sleeps(), c.pauses);
    EXPECT_EQ(stickers_.registrations().size() - before, c.pauses.size() + 1);
    if (c.code.empty()) {
      EXPECT_TRUE(sticker.ok());
    } else {
      ASSERT_FALSE(sticker.ok());
      EXPECT_EQ(core::err_code(sticker.error()), c.code);
    }
    // No refusal left over from this case may reach the next one.
    stickers_.set_not_ready(0);
  }
}

TEST_F(StickerUpload, refuses_what_is_no_sticker_file_before_sending_anything) {
  const std::filesystem::path gone = home_ / "gone.webp";
  struct Case {
    std::string name;
    core::StagedSource content;
    std::string code;
  };
  // Name and size decide here, as the contents are no real stickers. 524,289 is one byte over the
  // limit of 512 × 1024 = 524,288.
  const Case cases[] = {
      {"moving.gif", bytes_of("gif"), "sticker.format_invalid"},
      {"photo.jpg", bytes_of("jpg"), "sticker.format_invalid"},
      {"empty.webm", bytes_of(""), "sticker.unreadable"},
      {"big.tgs", bytes_of(std::string(524'289, 't')), "sticker.too_large"},
      {"gone.webp", gone, "file.missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sticker = upload(c.name, c.content);
    ASSERT_FALSE(sticker.ok());
    EXPECT_EQ(core::err_code(sticker.error()), c.code);
  }
  // Exactly at the limit, so it is accepted. Its single POST is the one counted below, which shows
  // that the five refusals sent none.
  EXPECT_TRUE(upload("full.tgs", bytes_of(std::string(524'288, 't'))).ok());
  EXPECT_EQ(requests_of("POST", "/v1/uploads/"), 1u);
}

TEST_F(StickerUpload, the_servers_refusals_come_back_as_they_are) {
  stickers_.script_next(fake::FakeResponse::problem(409, "sticker_pack.full"));
  auto full = upload("s.webp", bytes_of("w"));
  ASSERT_FALSE(full.ok());
  EXPECT_EQ(core::err_code(full.error()), "sticker_pack.full");

  // This case has to follow the 409: a revoked session signs the client out, and the later upload
  // fails for that reason alone.
  uploads_.script_next("PATCH", fake::FakeResponse::problem(401, "auth.session_revoked"));
  auto revoked = upload("s.webp", bytes_of("w"));
  ASSERT_FALSE(revoked.ok());
  EXPECT_EQ(core::err_code(revoked.error()), "auth.session_revoked");
  // Signed out: the next upload has no token to send.
  auto after = upload("s.webp", bytes_of("w"));
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(core::err_code(after.error()), "client.wrong_state");
}

}  // namespace
}  // namespace zelto::desktop
