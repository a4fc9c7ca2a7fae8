// The import of a Telegram sticker set against a fake Bot API and the fake company server: the
// progress the page sees, which failures skip one sticker and which stop the import, the pack
// deleted when nothing was taken, and a log that never holds the token or a Bot API address.

#include "core/chat/telegram/telegram_import.hpp"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/desktop/stickers/sticker_fixture.hpp"
#include "tests/fake_server/fake_bot_api.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Runs the import coroutine between two fake servers: one plays the Bot API and gives out sets,
// file paths and downloads, the other takes the pack, the uploads and the registrations. A test
// shapes a set or scripts an answer, runs the import and compares its result with the
// registrations, the progress events and the packs made or deleted. These records grow for the
// whole test, so loops over several cases compare with counts taken before each import. The token
// is shared by the fake Bot API and the import.
const std::string bot_token = "777:abcdefghijklmnopqrstuvwxyz_-0123";

// The company server's packs, as far as the import uses them: made, read back and deleted.
class PackStandIn {
 public:
  explicit PackStandIn(fake::StickerUploadRoutes& stickers) : stickers_(stickers) {}

  // The handlers capture this object, so it has to live as long as requests may reach them. mutex_
  // guards what they share with the test's thread.
  void install(fake::FakeServer& server) {
    server.route("POST", "v1/sticker-packs", [this](const fake::CapturedRequest& r) {
      const json body = json::parse(r.body);
      std::lock_guard lock(mutex_);
      created_.push_back(r.body);
      title_ = body["title"].get<std::string>();
      return fake::FakeResponse::json(201, pack(0).dump());
    });
    server.route_pattern("GET", "v1/sticker-packs/*", [this](const fake::CapturedRequest&) {
      std::size_t taken = 0;
      // Counts the accepted registrations of the whole test, not of one import, since every pack
      // made here has the same id. The sum is taken before mutex_ is locked, so the two objects'
      // calls do not nest under it.
      for (const auto& registration : stickers_.registrations()) taken += registration.taken;
      std::lock_guard lock(mutex_);
      if (fetch_fails_) return fake::FakeResponse::problem(500, "server.error");
      return fake::FakeResponse::json(200, pack(taken).dump());
    });
    server.route_pattern("DELETE", "v1/sticker-packs/*", [this](const fake::CapturedRequest& r) {
      std::lock_guard lock(mutex_);
      // The part of the path matched by the wildcard, which a test compares with the pack's id.
      deleted_.push_back(r.segments.at(0));
      return fake::FakeResponse::empty(204);
    });
  }

  std::vector<std::string> created() const {
    std::lock_guard lock(mutex_);
    return created_;
  }
  std::vector<std::string> deleted() const {
    std::lock_guard lock(mutex_);
    return deleted_;
  }
  // Lasts for the rest of the test; making and deleting packs go on working.
  void fail_fetches() {
    std::lock_guard lock(mutex_);
    fetch_fails_ = true;
  }

 private:
  // Reads title_ without locking, so the caller must hold mutex_; a std::mutex must not be locked
  // twice by one thread. The visibility is private whatever the import asked for.
  ordered_json pack(std::size_t count) const {
    return {{"id", testing_support::sticker_pack_id},
            {"owner_id", core::session_testing::alice_id},
            {"title", title_},
            {"visibility", "private"},
            {"company", false},
            {"source", "telegram"},
            {"sticker_count", count},
            {"stickers", json::array()},
            {"created_at", "2026-01-01T00:00:00Z"},
            {"updated_at", "2026-01-01T00:00:00Z"}};
  }

  // Not owned. In the fixture it refers to a member of the base class, which is built before this
  // object and destroyed after it.
  fake::StickerUploadRoutes& stickers_;
  mutable std::mutex mutex_;
  std::vector<std::string> created_;
  std::vector<std::string> deleted_;
  std::string title_;
  bool fetch_fails_ = false;
};

class TelegramImport : public testing_support::StickerClientTest {
 protected:
  TelegramImport() : StickerClientTest("zelto-telegram-import") {}

  void SetUp() override {
    core::testing_support::LogCapture::every_level();
    // The routes of both servers are in place before start_with_stickers, whose last step starts
    // the client.
    packs_.install(server_);
    fake::install_fake_bot_api(bot_server_, bot_);
    bot_server_.start();
    start_with_stickers();
  }
  void TearDown() override {
    bot_server_.stop();
    StickerClientTest::TearDown();
  }

  // The ids run file0, file1 and so on, and the stickers are otherwise alike, so a test changes
  // just the entry it is about.
  static fake::FakeBotSet set_of(std::size_t count) {
    fake::FakeBotSet set{"Cats", {}};
    for (std::size_t i = 0; i < count; ++i) {
      set.stickers.push_back({"file" + std::to_string(i), "😺", false, false, "webp"});
    }
    return set;
  }

  // Returns once the import has ended, with the manual clock moved on through its pauses. The last
  // argument points it at the fake Bot API and brings the CA certificate for that server.
  core::CoreResult<chat::TelegramImportResult> import(std::string link = "addstickers/Cats") {
    return run_moving_clock(chat::telegram_import_set(
        *client_, std::move(link), bot_token, core::PackVisibility::private_,
        {bot_server_.base_url(), bot_server_.ca_pem()}));
  }

  // done/total of every progress event so far.
  std::vector<std::pair<int, int>> progress() {
    std::vector<std::pair<int, int>> steps;
    for (const auto& event : shell_->events_named("qz://chat")) {
      // Other kinds of chat events come under the same name and are passed over.
      if (event.payload["kind"] != "sticker_import") continue;
      steps.emplace_back(event.payload["done"].get<int>(), event.payload["total"].get<int>());
    }
    return steps;
  }

  // Refused registrations are recorded too but add nothing here, so this can be less than the
  // number of registrations.
  std::size_t taken() {
    std::size_t n = 0;
    for (const auto& registration : stickers_.registrations()) n += registration.taken;
    return n;
  }

  fake::FakeServer bot_server_;
  fake::FakeBotApi bot_{bot_token};
  PackStandIn packs_{stickers_};
};

TEST_F(TelegramImport, takes_the_first_120_of_a_set_of_150_and_counts_the_rest_skipped) {
  bot_.add_set("Cats", set_of(150));
  auto imported = import("https://t.me/addstickers/Cats");
  ASSERT_TRUE(imported.ok()) << core::err_code(imported.error());
  // 150 − 120 = 30. The surplus counts as skipped without a getFile call, as the 120 calls below
  // show.
  EXPECT_EQ(imported->skipped, 30u);
  EXPECT_EQ(imported->pack.sticker_count, 120u);
  EXPECT_EQ(taken(), 120u);
  EXPECT_EQ(bot_.calls("getFile"), 120u);
  const auto steps = progress();
  // One event before the first sticker and one after each: 0/120, 1/120, up to 120/120. The total
  // is the number to be taken, not the 150 of the set.
  ASSERT_EQ(steps.size(), 121u);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i], (std::pair<int, int>(static_cast<int>(i), 120)));
  }
  ASSERT_EQ(packs_.created().size(), 1u);
  EXPECT_EQ(packs_.created()[0], R"({"title":"Cats","visibility":"private","source":"telegram"})");
  EXPECT_TRUE(packs_.deleted().empty());
  const auto first = stickers_.registrations().front();
  EXPECT_EQ(json::parse(first.body)["emoji"], "😺");
}

TEST_F(TelegramImport, a_sticker_that_fails_is_skipped_and_the_others_are_taken) {
  struct Case {
    std::string what;
    std::function<void(fake::FakeBotSet&)> arrange;
  };
  fake::FakeResponse cut = fake::FakeResponse::text(200, std::string(1000, 'x'));
  cut.fault = fake::FakeFault::close_mid_body;
  cut.body_bytes_before_fault = 10;
  // Each case spoils one sticker of three. For the oversized download the stated file_size is a
  // harmless 100, so only the length of the bytes received can give it away. The refused upload
  // gets a 201 whose body is no sticker: the status alone does not make it a success.
  const Case cases[] = {
      {"unknown file",
       [this](fake::FakeBotSet&) {
         bot_.script_next("getFile",
                          fake::FakeResponse::json(400, R"({"ok":false,"error_code":400,)"
                                                        R"("description":"file not found"})"));
       }},
      {"file_size too large", [](fake::FakeBotSet& s) { s.stickers[1].file_size = 524'289; }},
      {"download too large",
       [](fake::FakeBotSet& s) {
         s.stickers[1].bytes = std::string(524'289, 'w');
         s.stickers[1].file_size = 100;
       }},
      {"dot segments", [](fake::FakeBotSet& s) { s.stickers[1].file_path = "s/../x.webp"; }},
      {"encoded dots", [](fake::FakeBotSet& s) { s.stickers[1].file_path = "s/%2E%2e/x.webp"; }},
      {"backslash", [](fake::FakeBotSet& s) { s.stickers[1].file_path = "s\\..\\x.webp"; }},
      {"absolute", [](fake::FakeBotSet& s) { s.stickers[1].file_path = "/x.webp"; }},
      {"refused upload",
       [this](fake::FakeBotSet&) { stickers_.script_next(fake::FakeResponse::json(201, "{}")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake::FakeBotSet set = set_of(3);
    // These changes to the first and third sticker apply in each case; arrange runs after them and
    // before the set is handed to the fake.
    set.stickers[0].emoji = " \t";
    set.stickers[2].is_animated = true;
    set.stickers[2].is_video = true;
    c.arrange(set);
    bot_.add_set("Cats", set);
    const std::size_t before = taken();
    auto imported = import();
    ASSERT_TRUE(imported.ok()) << core::err_code(imported.error());
    EXPECT_EQ(imported->skipped, 1u);
    EXPECT_EQ(taken() - before, 2u);
    // A skipped sticker moves the progress on as well, so it ends at 3/3 with two taken.
    EXPECT_EQ(progress().back(), (std::pair<int, int>(3, 3)));
  }
  // The empty emoji became the fallback and both flags made a TGS file.
  const auto uploads = uploads_.uploads();
  const auto registrations = stickers_.registrations();
  EXPECT_EQ(json::parse(registrations.back().body)["emoji"], "😺");
  // Third from the end is the first sticker of the last case. This holds because in that case all
  // three stickers reach registration, the refused one included; a case put after it that fails
  // earlier would shift the index.
  EXPECT_EQ(json::parse(registrations[registrations.size() - 3].body)["emoji"], "🙂");
  // 25 characters are the length of the filename pair, so the rest of the metadata stays out of
  // the comparison.
  EXPECT_EQ(uploads.back().metadata.substr(0, 25), "filename c3RpY2tlci50Z3M=");
  EXPECT_TRUE(packs_.deleted().empty());
}

TEST_F(TelegramImport, a_failure_no_later_sticker_could_pass_stops_the_import) {
  struct Case {
    std::string what;
    std::function<void()> arrange;
    std::string code;
  };
  // Each answer meets the first sticker, so nothing has been taken when the import stops. A
  // getFile answered with 400 costs one sticker in the test above, whereas 429, a result without
  // file_path or a refused download ends everything.
  const Case cases[] = {
      {"pack full",
       [this] { stickers_.script_next(fake::FakeResponse::problem(409, "sticker_pack.full")); },
       "sticker_pack.full"},
      {"pack gone",
       [this] {
         stickers_.script_next(fake::FakeResponse::problem(404, "sticker_pack.not_found"));
       },
       "sticker_pack.not_found"},
      {"Bot API busy",
       [this] { bot_.script_next("getFile", fake::FakeResponse::json(429, R"({"ok":false})")); },
       "telegram.busy"},
      {"no file_path",
       [this] {
         bot_.script_next("getFile", fake::FakeResponse::json(200, R"({"ok":true,"result":{}})"));
       },
       "telegram.unreachable"},
      {"download refused",
       [this] { bot_.script_next("file", fake::FakeResponse::text(403, "no")); },
       "telegram.unreachable"},
  };
  bot_.add_set("Cats", set_of(3));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t deleted = packs_.deleted().size();
    const std::size_t events = progress().size();
    c.arrange();
    auto imported = import();
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(core::err_code(imported.error()), c.code);
    // The delete is sent in each case, even after the server has said that the pack is not found.
    EXPECT_EQ(packs_.deleted().size(), deleted + 1);
    // Only the first event: a stop delivers no further one.
    EXPECT_EQ(progress().size(), events + 1);
  }
}

TEST_F(TelegramImport, a_stop_after_some_stickers_keeps_the_pack_with_them) {
  bot_.add_set("Cats", set_of(5));
  // The first two calls are answered and all from the third on are cut off; a single cut could be
  // made good by a repeat of the request. Two stickers are taken, and the failed one and the two
  // never tried make the 3 skipped.
  bot_.answer_from("getFile", 3, fake::FakeResponse::close_without_answer());
  auto imported = import();
  ASSERT_TRUE(imported.ok()) << core::err_code(imported.error());
  EXPECT_EQ(imported->skipped, 3u);
  EXPECT_EQ(imported->pack.sticker_count, 2u);
  // The progress stays where the stop found it, at 2 of 5, unlike a skip, which would move it on.
  EXPECT_EQ(progress().back(), (std::pair<int, int>(2, 5)));
  EXPECT_TRUE(packs_.deleted().empty());
}

TEST_F(TelegramImport, a_pack_that_cannot_be_read_back_is_answered_as_it_was_made) {
  bot_.add_set("Cats", set_of(2));
  packs_.fail_fetches();
  auto imported = import();
  ASSERT_TRUE(imported.ok()) << core::err_code(imported.error());
  // The count of 0 comes from the answer to the pack's creation, although two stickers were taken;
  // failing to read the pack back does not fail the import.
  EXPECT_EQ(imported->pack.sticker_count, 0u);
  EXPECT_EQ(imported->skipped, 0u);
  EXPECT_EQ(taken(), 2u);
}

TEST_F(TelegramImport, a_session_ended_by_the_server_stops_the_import) {
  bot_.add_set("Cats", set_of(3));
  for (std::string code : {"auth.unauthenticated", "auth.session_revoked"}) {
    SCOPED_TRACE(code);
    const std::size_t registrations = stickers_.registrations().size();
    stickers_.script_next(fake::FakeResponse::problem(401, code));
    auto imported = import();
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(core::err_code(imported.error()), code);
    // One registration and no second: the refusal ends the import at its first sticker, and the
    // server's code is passed on.
    EXPECT_EQ(stickers_.registrations().size(), registrations + 1);
    // Signed out: the pack cannot even be deleted, and no further import makes one.
    EXPECT_TRUE(packs_.deleted().empty());
    auto again = import();
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(core::err_code(again.error()), "client.wrong_state");
    // The refusal ended the session, so the next round needs a new one.
    ASSERT_TRUE(shell_->call("auth_sign_in", {{"login", "alice"}, {"password", "pw"}}).ok);
  }
  EXPECT_EQ(taken(), 0u);
}

TEST_F(TelegramImport, nothing_imported_deletes_the_pack) {
  bot_.add_set("Cats", set_of(3));
  // One refusal for each of the three stickers. Each is a skip and not a stop, so the progress
  // still reaches 3/3, and only the empty result at the end makes the import fail.
  for (int i = 0; i < 3; ++i) {
    stickers_.script_next(fake::FakeResponse::problem(422, "sticker.bad_format"));
  }
  auto imported = import();
  ASSERT_FALSE(imported.ok());
  EXPECT_EQ(core::err_code(imported.error()), "telegram.nothing_imported");
  EXPECT_EQ(packs_.deleted(), std::vector<std::string>{testing_support::sticker_pack_id});
  EXPECT_EQ(progress().back(), (std::pair<int, int>(3, 3)));
}

TEST_F(TelegramImport, what_the_set_must_be_is_known_before_any_pack_exists) {
  struct Case {
    std::string what;
    std::string link;
    fake::FakeBotSet set;
    std::string code;
  };
  fake::FakeBotSet masks = set_of(1);
  masks.sticker_type = "mask";
  fake::FakeBotSet untyped = set_of(1);
  // A set that states no type is not treated as masks: it is imported at the end of this test.
  untyped.sticker_type.reset();
  fake::FakeBotSet blank = set_of(1);
  // U+3000 is the ideographic space, so blank covers more than ASCII white space.
  blank.title = " \u3000 ";
  // The bare name Cats serves as a link too, since those cases get as far as the set itself. An
  // empty set is answered like an unknown one.
  const Case cases[] = {
      {"bad link", "addstickers/Cats/x", set_of(1), "telegram.link_invalid"},
      {"unknown set", "addstickers/Dogs", set_of(1), "telegram.pack_not_found"},
      {"empty set", "Cats", set_of(0), "telegram.pack_not_found"},
      {"masks", "Cats", masks, "telegram.not_stickers"},
      {"blank title", "Cats", blank, "sticker_pack.title_invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bot_.add_set("Cats", c.set);
    auto imported = import(c.link);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(core::err_code(imported.error()), c.code);
  }
  EXPECT_TRUE(packs_.created().empty());
  EXPECT_TRUE(progress().empty());

  // 80 characters are cut to 64 and the import goes on; only a blank title is refused. The single
  // pack counted below is this one.
  untyped.title = std::string(80, 'c');
  bot_.add_set("Cats", untyped);
  EXPECT_TRUE(import().ok());
  ASSERT_EQ(packs_.created().size(), 1u);
  EXPECT_EQ(json::parse(packs_.created()[0])["title"], std::string(64, 'c'));
}

TEST_F(TelegramImport, the_log_holds_neither_the_token_nor_a_bot_api_address) {
  // Without a working capture the log would be empty and the searches for forbidden text would
  // pass for nothing.
  ASSERT_TRUE(core::testing_support::LogCapture::every_level().installed());
  // Throws away what set-up logged, so the text taken later belongs to the import.
  core::testing_support::LogCapture::every_level().take();
  bot_.add_set("Cats", set_of(4));
  // A closed connection is tried again once by the HTTP library: every download fails.
  bot_.answer_from("file", 1, fake::FakeResponse::close_without_answer());
  auto imported = run_moving_clock(
      chat::telegram_import_set(*client_, "Cats", bot_token, core::PackVisibility::shared,
                                {bot_server_.base_url(), bot_server_.ca_pem()}));
  const std::string log = core::testing_support::LogCapture::every_level().take();
  // These two lines show that the failure was logged, so the absences checked next mean something.
  EXPECT_NE(log.find("telegram request failed"), std::string::npos) << log;
  EXPECT_NE(log.find("telegram import stopped"), std::string::npos) << log;
  EXPECT_EQ(log.find(bot_token), std::string::npos) << log;
  // Leaves out the first four characters, 777 and the colon, so the rest of the token is found
  // even when logged without its number.
  EXPECT_EQ(log.find(bot_token.substr(4)), std::string::npos) << log;
  // Bot API request paths begin with /bot followed by the token, so this catches an address even
  // with the token masked.
  EXPECT_EQ(log.find("/bot"), std::string::npos) << log;
  EXPECT_EQ(log.find(bot_server_.base_url()), std::string::npos) << log;
}

}  // namespace
}  // namespace zelto::desktop
