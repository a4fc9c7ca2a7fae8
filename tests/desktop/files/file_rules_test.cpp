/*
 * Checks the rules that turn a file name, a size or a stored type into an answer: an extension, a
 * refusal, a content type, decoded text or a request path. Most tests walk a table of literal
 * cases through one assertion, and print the input so that a failure can be traced to its row.
 * Many rows sit on either side of a limit, or break two rules at once so that the answer shows
 * which check ran first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/files/content_types.hpp"
#include "desktop/files/file_checks.hpp"
#include "desktop/files/percent_decode_lossy.hpp"
#include "desktop/files/photo_rules.hpp"

namespace zelto::desktop {
namespace {

using Opt = std::optional<std::string>;

// Trailing dots and spaces go before the extension is read, so "setup.exe. . " still gives "exe"
// while "name." has none. Both kinds of slash end a folder, so the dot in "dir.d/README" does not
// count. Lower-casing reaches beyond ASCII.
TEST(FileExtOfName, reads_the_last_extension_of_the_final_component) {
  struct Case {
    std::string name;
    Opt extension;
  };
  const std::vector<Case> cases = {
      {"Report.PDF", "pdf"},          {"setup.exe. . ", "exe"},     {"archive.tar.gz", "gz"},
      {"C:\\Temp\\run.BAT", "bat"},   {"/home/a/notes.Txt", "txt"}, {"FOTO.ÄÖ", "äö"},
      {".profile", std::nullopt},     {"name.", std::nullopt},      {"README", std::nullopt},
      {"dir.d/README", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(file_ext_of_name(c.name), c.extension) << c.name;
}

// "x.exe" at 101 bytes answers too_large rather than type_blocked, which fixes the order of the
// checks. A voice upload skips the extension check and has its own cap: 10 bytes pass, 11 fail
// although other files may have 100.
TEST(FileCheckLimits, tests_size_before_extension_and_voice_by_its_own_cap) {
  core::UploadLimits limits;
  limits.max_file_bytes = 100;
  limits.max_voice_bytes = 10;
  using R = std::optional<FileRefusal>;
  struct Case {
    std::string name;
    std::uint64_t size;
    bool voice;
    R refusal;
  };
  const std::vector<Case> cases = {
      {"x.exe", 0, false, FileRefusal::empty},
      {"x.exe", 0, true, FileRefusal::empty},
      {"x.exe", 10, true, std::nullopt},
      {"x.m4a", 11, true, FileRefusal::too_large},
      {"x.pdf", 100, false, std::nullopt},
      {"x.pdf", 101, false, FileRefusal::too_large},
      {"x.exe", 101, false, FileRefusal::too_large},
      {"x.EXE", 5, false, FileRefusal::type_blocked},
      {"x.exe ..", 5, false, FileRefusal::type_blocked},
      {"exe", 5, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file_check_limits(limits, c.name, c.size, c.voice), c.refusal) << c.name << c.size;
  }
  // The table refused this same name and size, so passing now shows that the list in the limits
  // decides.
  limits.blocked_extensions.clear();
  EXPECT_EQ(file_check_limits(limits, "x.exe", 5, false), std::nullopt);
}

TEST(ContentTypes, come_from_the_name_with_three_fixed_extensions) {
  struct Case {
    std::string name;
    std::string type;
  };
  const std::vector<Case> cases = {
      {"memo.m4a", "audio/mp4"},
      {"book.M4B", "audio/mp4"},
      {"Sticker.TGS", "application/x-tgsticker"},
      {"README", "application/octet-stream"},
      {".bashrc", "application/octet-stream"},
      {"..", "application/octet-stream"},
      {"x.no-such-extension-anywhere", "application/octet-stream"},
      {"photo.JPG", "image/jpeg"},
      {"a.png", "image/png"},
      {"clip.mp4", "video/mp4"},
      {"dir.png/README", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(files_content_type_for_name(c.name), c.type) << c.name;
}

// A playable type is matched after trimming, lower-casing and cutting the parameters. A guess is
// made only when the stored type is absent or exactly "application/octet-stream", case included,
// and the name yields something better.
TEST(ContentTypes, playable_videos_and_the_guess_for_a_generic_stored_type) {
  EXPECT_EQ(files_playable_video_type("Video/MP4; codecs=avc1"), Opt("video/mp4"));
  EXPECT_EQ(files_playable_video_type(" video/quicktime "), Opt("video/quicktime"));
  EXPECT_EQ(files_playable_video_type("video/mpeg"), std::nullopt);

  EXPECT_EQ(content_type_guess(Opt("video/mp4"), "clip.mp4"), std::nullopt);
  EXPECT_EQ(content_type_guess(Opt("application/octet-stream"), "README"), std::nullopt);
  EXPECT_EQ(content_type_guess(Opt("application/octet-stream"), "clip.mp4"), Opt("video/mp4"));
  EXPECT_EQ(content_type_guess(std::nullopt, "clip.mp4"), Opt("video/mp4"));
  EXPECT_EQ(content_type_guess(Opt("Application/Octet-Stream"), "clip.mp4"), std::nullopt);
}

// Three escapes join into one euro sign, while a lone 0xFF byte is not UTF-8 and becomes U+FFFD.
// An incomplete or non-hex escape stays as typed.
TEST(PercentDecodeLossy, decodes_what_reads_and_keeps_the_rest) {
  struct Case {
    std::string text;
    std::string decoded;
  };
  const std::vector<Case> cases = {
      {"%E2%82%AC.png", "\u20ac.png"},
      {"100%.png", "100%.png"},
      {"name%4", "name%4"},
      {"a%2fb%2Fc", "a/b/c"},
      {"%zz%", "%zz%"},
      {"%FF.png", "\ufffd.png"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(percent_decode_lossy(c.text), c.decoded) << c.text;
}

// An empty GIF reports its type, not its size. The cap of 5 MiB (5'242'880 bytes) is inclusive.
TEST(PhotoRules, checks_the_type_before_the_size) {
  struct Case {
    std::string name;
    std::uint64_t size;
    std::string type_or_code;
  };
  const std::vector<Case> cases = {
      {"Me.PNG", 1, "image/png"},
      {"a.jpeg", 5'242'880, "image/jpeg"},
      {"a.jpg", 5'242'881, "photo.too_large"},
      {"a.webp", 0, "photo.unreadable"},
      {"a.gif", 0, "photo.type_invalid"},
      {"a.gif", 10, "photo.type_invalid"},
      {"png", 10, "photo.type_invalid"},
  };
  for (const Case& c : cases) {
    auto checked = photo_check(c.name, c.size);
    EXPECT_EQ(checked ? *checked : std::string(core::err_code(checked.error())), c.type_or_code)
        << c.name << " " << c.size;
  }
}

// The kind is compared with its case. The id is parsed from upper case but appears in lower case
// in the path, and "me" leaves it out.
TEST(PhotoRules, name_the_target_by_its_exact_kind) {
  const core::Uuid id = *core::Uuid::parse("5ACE0000-0000-4000-8000-0000000000D1");
  struct Case {
    std::string kind;
    std::string path_or_code;
  };
  const std::vector<Case> cases = {
      {"me", "v1/me/photo"},
      {"space", "v1/spaces/5ace0000-0000-4000-8000-0000000000d1/photo"},
      {"chat", "v1/conversations/5ace0000-0000-4000-8000-0000000000d1/photo"},
      {"Me", "request.invalid"},
      {"conversation", "request.invalid"},
  };
  for (const Case& c : cases) {
    auto target = photo_target_parse(c.kind, id);
    EXPECT_EQ(target ? photo_request_path(*target) : std::string(core::err_code(target.error())),
              c.path_or_code)
        << c.kind;
  }
}

}  // namespace
}  // namespace zelto::desktop
