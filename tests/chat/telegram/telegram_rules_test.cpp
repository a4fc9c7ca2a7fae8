// The rules of what the person pastes for an import and of what the Bot API answers: set links,
// bot tokens, the file paths it hands out, and what each answer means for the import.

#include "core/chat/telegram/telegram_links.hpp"
#include "core/chat/telegram/telegram_records.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/base/error.hpp"
#include "core/base/text_trim.hpp"

namespace zelto::chat {
namespace {

// Besides giving the code, checks that the error has status 400 and no request id, so each test
// that compares a code checks these as well. The error must hold an Api, because get_if gives a
// null pointer for another kind. The checks are EXPECT because gtest's ASSERT macros cannot be
// used in a function that returns a value.
std::string code_of(const core::CoreError& error) {
  EXPECT_EQ(error.get_if<core::CoreError::Api>()->status, 400);
  EXPECT_FALSE(error.get_if<core::CoreError::Api>()->request_id);
  return std::string(core::err_code(error));
}

TEST(TelegramLinks, a_link_or_a_bare_name_gives_the_set_name) {
  // The longest name that is accepted; the table adds one character to it to get the shortest that
  // is too long.
  const std::string name64(64, 'a');
  struct Case {
    std::string link;
    std::optional<std::string> name;  // none: "telegram.link_invalid"
  };
  // White space around the link and a slash at its end do not count, which is why "addstickers/"
  // is read as a bare name. In the tg form the name ends at & or #, so "set=&Cats" has an empty
  // name and is refused. Names take letters, digits and underscores, but no hyphen or dot. The
  // word addstickers has to be in lower case, and nothing may follow the name as a further path
  // part.
  const Case cases[] = {
      {"addstickers/Cats_2", "Cats_2"},
      {"https://t.me/addstickers/Cats_2", "Cats_2"},
      {"  https://t.me/addstickers/Cats_2/  \n", "Cats_2"},
      {"tg://addstickers?set=Cats_2&other=1", "Cats_2"},
      {"tg://addstickers?set=Cats_2#here", "Cats_2"},
      {"Cats_2", "Cats_2"},
      {"addstickers/", "addstickers"},
      {name64, name64},
      {name64 + "a", std::nullopt},
      {"addstickers/cats-2", std::nullopt},
      {"addstickers/cats.2", std::nullopt},
      {"tg://addstickers?set=&Cats", std::nullopt},
      {"addstickers/Cats/more", std::nullopt},
      {"https://t.me/ADDSTICKERS/Cats", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    auto name = telegram_set_name_from_link(c.link);
    if (c.name) {
      ASSERT_TRUE(name.ok());
      EXPECT_EQ(*name, *c.name);
    } else {
      ASSERT_FALSE(name.ok());
      EXPECT_EQ(code_of(name.error()), "telegram.link_invalid");
    }
  }
}

TEST(TelegramLinks, a_token_is_digits_a_colon_and_30_to_64_safe_characters) {
  // The shortest part after the colon that is accepted. Most rows use it, so that only the detail
  // under test decides.
  const std::string secret30(30, 'A');
  struct Case {
    std::string token;
    bool valid;
  };
  // Before the colon 1 to 20 digits are accepted and 21 are not; after it 30 to 64 characters,
  // with 29 and 65 refused. Letters, digits, underscore and hyphen pass, while a plus sign or a
  // second colon does not. White space around the token is dropped, the wide space U+3000
  // included.
  const Case cases[] = {
      {"123456:" + secret30, true},
      {" \t123456:" + secret30 + "\u3000", true},
      {std::string(20, '1') + ":" + secret30, true},
      {"1:" + std::string(64, '-'), true},
      {"1:a_b-C9" + secret30, true},
      {std::string(21, '1') + ":" + secret30, false},
      {"12a456:" + secret30, false},
      {":" + secret30, false},
      {"123456:" + std::string(29, 'A'), false},
      {"123456:" + std::string(65, 'A'), false},
      {"123456:" + secret30 + "+", false},
      {"123456" + secret30, false},
      {"123456:" + secret30 + ":x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    auto token = telegram_check_token(c.token);
    ASSERT_EQ(token.ok(), c.valid);
    if (c.valid) {
      // The accepted token is the trimmed text: the spaces that were tolerated around it must not
      // end up in a request path.
      EXPECT_EQ(token->view(), core::trim_white_space(c.token));
    } else {
      EXPECT_EQ(code_of(token.error()), "telegram.token_invalid");
    }
  }
}

TEST(TelegramLinks, file_paths_that_could_leave_the_file_folder_are_unsafe) {
  struct Case {
    std::string path;
    bool unsafe;
  };
  // Dots inside a name and an escape such as %41 are allowed, but two dots that form a path part
  // are not, in whatever mix of plain dots, %2e and %2E they are written. A leading slash, a
  // backslash and control characters are refused too. An empty path is not unsafe by this check.
  // The row with a zero byte passes its length, 9 + 1 + 5 = 15, because a string made from the
  // bare literal would end at that byte.
  const Case cases[] = {
      {"stickers/file_1.webp", false},
      {"", false},
      {"stickers/a.b.webp", false},
      {"stickers/%41.webp", false},
      {"stickers/../../bot1:x/getMe", true},
      {"/etc/passwd", true},
      {"stickers/%2e%2e/getMe", true},
      {"stickers/%2E./getMe", true},
      {"stickers/.%2E/getMe", true},
      {"stickers\\..\\getMe", true},
      {"stickers\\x", true},
      // A URL parser strips tab and line breaks, which would make "..".
      {".\t./.\t./x", true},
      {".\n./x", true},
      {"stickers/a\r.webp", true},
      {std::string("stickers/\0.webp", 15), true},
      {"stickers/\x7f.webp", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(telegram_file_path_unsafe(c.path), c.unsafe);
  }
}

TEST(TelegramReplies, each_answer_means_its_record_or_one_code) {
  struct Case {
    std::uint16_t status;
    std::string body;
    std::string code;  // empty: the record is read
  };
  // The smallest set that can be read: a title and a list of stickers, which may be empty.
  const std::string set = R"({"title":"Cats","stickers":[]})";
  // A readable body outweighs the status: ok with a result is taken even under 500, and under 200
  // an error_code of 401 or 404 means a bad token. Without a readable body the status decides.
  // White space may follow the JSON, other text may not, and a repeated key spoils the answer. The
  // description is matched without regard to case, but 429 comes first, so STICKERSET_INVALID
  // under 429 still means busy. What fits no rule is unreachable.
  const Case cases[] = {
      {200, R"({"ok":true,"result":)" + set + "}", ""},
      {500, R"({"ok":true,"result":)" + set + "}\r\n\t ", ""},
      {200, R"({"ok":true,"result":)" + set + "} x", "telegram.unreachable"},
      {200, "<html>", "telegram.unreachable"},
      {401, "<html>", "telegram.token_invalid"},
      {404, "", "telegram.token_invalid"},
      {502, "", "telegram.unreachable"},
      {200, R"({"ok":true,"ok":true,"result":)" + set + "}", "telegram.unreachable"},
      {200, R"({"ok":true,"result":{"title":"x"}})", "telegram.unreachable"},
      {200, R"({"ok":true,"result":null})", "telegram.unreachable"},
      {200, R"({"ok":true})", "telegram.unreachable"},
      {400, R"({"ok":false,"error_code":400,"description":"Bad Request: stickerset_invalid"})",
       "telegram.pack_not_found"},
      {400, R"({"ok":false,"error_code":400,"description":"sticker set Not Found"})",
       "telegram.pack_not_found"},
      {400, R"({"ok":false,"error_code":400,"description":"Bad Request"})", "telegram.unreachable"},
      {400, R"({"ok":false,"error_code":400})", "telegram.unreachable"},
      {429, R"({"ok":false,"description":"STICKERSET_INVALID"})", "telegram.busy"},
      {200, R"({"ok":false,"error_code":401})", "telegram.token_invalid"},
      {200, R"({"ok":false,"error_code":404})", "telegram.token_invalid"},
      {200, R"({"ok":false,"error_code":403})", "telegram.unreachable"},
      {200, R"({"ok":false,"error_code":70000})", "telegram.unreachable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    auto read = telegram_read_reply<TgSet>(c.status, c.body);
    if (c.code.empty()) {
      ASSERT_TRUE(read.ok());
      EXPECT_EQ(read->title, "Cats");
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(code_of(read.error()), c.code);
    }
  }
}

TEST(TelegramReplies, records_keep_what_the_import_reads) {
  // Neither the null values for sticker_type and emoji nor a key with a nested list, such as
  // extra, stop the set from being read.
  auto set = telegram_read_reply<TgSet>(
      200, R"({"ok":true,"result":{"name":"c","title":"Cats","sticker_type":null,"stickers":[)"
           R"({"file_id":"a","emoji":"😺","is_animated":true,"extra":[1]},)"
           R"({"file_id":"b","emoji":null,"is_video":true}]}})");
  ASSERT_TRUE(set.ok());
  EXPECT_FALSE(set->sticker_type);
  ASSERT_EQ(set->stickers.size(), 2u);
  EXPECT_EQ(set->stickers[0].emoji, "😺");
  EXPECT_TRUE(set->stickers[0].is_animated);
  // The first sticker has no is_video key at all, and a flag that is left out reads as false.
  EXPECT_FALSE(set->stickers[0].is_video);
  // A null emoji reads as none, not as an empty string.
  EXPECT_FALSE(set->stickers[1].emoji);
  EXPECT_TRUE(set->stickers[1].is_video);

  // The flags may be left out, not null.
  EXPECT_FALSE((telegram_read_reply<TgSet>(200, R"({"ok":true,"result":{"title":"t","stickers":[)"
                                                R"({"file_id":"a","is_video":null}]}})"))
                   .ok());

  // The size here is one byte above what a download may have. Reading the record does not refuse
  // it; the number is passed on as it is.
  auto file = telegram_read_reply<TgFile>(
      200, R"({"ok":true,"result":{"file_id":"a","file_size":524289,"file_path":"s/a.webp"}})");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file->file_path, "s/a.webp");
  EXPECT_EQ(file->file_size, 524'289u);
  // A file record is read even when it names neither path nor size, so code that uses it must
  // check file_path before asking for a download.
  auto bare = telegram_read_reply<TgFile>(200, R"({"ok":true,"result":{"file_path":null}})");
  ASSERT_TRUE(bare.ok());
  EXPECT_FALSE(bare->file_path);
  EXPECT_FALSE(bare->file_size);
}

}  // namespace
}  // namespace zelto::chat
