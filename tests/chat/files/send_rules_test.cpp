// The checks of files for sending: extensions, limits, content types, cleaned names, captions.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/chat/files/send_checks.hpp"
#include "core/transfer/file_checks.hpp"

namespace zelto::chat {
namespace {

using core::UploadKind;

// Pins down the checks a file passes before it is sent, each as a table of inputs and expected
// results: the extension taken from a name, the limits, the content type, the cleaned name and the
// caption. The lower-level rules are tested on their own first, and the combined check for sending
// is then tested with real bytes, where its result is either a content type or a refusal code.
// Neither a client nor a server is involved.
TEST(FileExtOfName, TakesTheLastComponentsExtensionLowerCased) {
  // Both slash and backslash separate components, and trailing dots and spaces are dropped before
  // the extension is looked for, so "setup.exe. . " still yields "exe" while "name." has none. A
  // leading dot alone does not start an extension, and lower-casing covers letters outside ASCII.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"Report.PDF", "pdf"},        {"setup.exe. . ", "exe"}, {"archive.tar.gz", "gz"},
      {"C:\\Temp\\run.BAT", "bat"}, {"dir.d/ÉTÉ.ÄB", "äb"},   {".profile", std::nullopt},
      {"name.", std::nullopt},      {"README", std::nullopt},
  };
  for (const auto& [name, ext] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(core::file_ext_of_name(name), ext);
  }
}

TEST(FileCheckLimits, RefusesInItsOrder) {
  const core::UploadLimits limits;
  struct Case {
    std::string name;
    std::uint64_t size;
    bool voice;
    std::optional<core::FileRefusal> refusal;
  };
  // Names that break two rules show the order: an empty "x.exe" is refused as empty, and an
  // oversized "a.exe" as too large, before the blocked type is considered. The limits are
  // inclusive, and voice notes are measured against their own.
  const std::vector<Case> cases = {
      {"x.exe", 0, false, core::FileRefusal::empty},
      {"x.exe", 10, true, std::nullopt},  // a voice note's name is not looked at
      {"x.exe", 10, false, core::FileRefusal::type_blocked},
      {"a.pdf", limits.max_file_bytes, false, std::nullopt},
      {"a.pdf", limits.max_file_bytes + 1, false, core::FileRefusal::too_large},
      {"a.exe", limits.max_file_bytes + 1, false, core::FileRefusal::too_large},
      {"v.m4a", limits.max_voice_bytes + 1, true, core::FileRefusal::too_large},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.size));
    EXPECT_EQ(core::file_check_limits(limits, c.name, c.size, c.voice), c.refusal);
  }
}

TEST(FilesContentTypeForName, UsesTheFixedTypesThenTheSystemTable) {
  // The extension is matched without regard to case. Names without one, including dotfiles and
  // "..", fall back to the generic binary type.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"memo.m4a", "audio/mp4"},
      {"book.M4B", "audio/mp4"},
      {"Sticker.TGS", "application/x-tgsticker"},
      {"README", "application/octet-stream"},
      {".bashrc", "application/octet-stream"},
      {"a/..", "application/octet-stream"},
      {"photo.JPG", "image/jpeg"},
      {"clip.mp4", "video/mp4"},
  };
  for (const auto& [name, type] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(core::files_content_type_for_name(name), type);
  }
}

TEST(FilesCleanName, KeepsTheLastComponentWithoutControlsWithinTheLimit) {
  const std::string long_name(300, 'n');
  struct Case {
    std::string staged;
    UploadKind kind;
    std::string cleaned;
  };
  // A name with nothing usable left gets a fallback that depends on the kind. The last case is 256
  // bytes but 255 characters, since "é" takes two bytes in UTF-8, and it is kept whole: the limit
  // counts characters.
  const std::vector<Case> cases = {
      {"C:\\Users\\me\\report.pdf", UploadKind::file, "report.pdf"},
      {"a\tb\x7f.txt", UploadKind::file, "ab.txt"},
      {"   ", UploadKind::file, "file"},
      {"..", UploadKind::file, "file"},
      {"  ", UploadKind::voice, "voice.m4a"},
      {"  keep me  ", UploadKind::file, "keep me"},
      {long_name, UploadKind::file, long_name.substr(0, 255)},
      {std::string(254, 'x') + "é", UploadKind::file, std::string(254, 'x') + "é"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.staged);
    EXPECT_EQ(files_clean_name(c.staged, c.kind), c.cleaned);
  }
}

TEST(FilesCheckForSend, ChecksTheSizeTheLimitsAndTheVoiceDuration) {
  const core::UploadLimits limits;
  const auto bytes = [](std::string b) {
    return core::StagedSource{
        std::make_shared<const std::vector<std::uint8_t>>(b.begin(), b.end())};
  };
  struct Case {
    std::string name;
    std::string content;
    UploadKind kind;
    std::optional<std::uint32_t> duration;
    std::string expected;  // the content type, or the refusal's code
  };
  // A voice note skips the blocked-extension rule, yet its content type still comes from its name,
  // hence "application/x-sh" for "note.sh". Its duration is required and must lie between 1'000
  // and 900'000, both ends included.
  const std::vector<Case> cases = {
      {"a.png", "x", UploadKind::file, std::nullopt, "image/png"},
      {"a.png", "", UploadKind::file, std::nullopt, "file.empty"},
      {"run.sh", "x", UploadKind::file, std::nullopt, "file.type_blocked"},
      {"note.sh", "x", UploadKind::voice, 1'000, "application/x-sh"},
      {"v.m4a", "x", UploadKind::voice, 900'000, "audio/mp4"},
      {"v.m4a", "x", UploadKind::voice, 999, "voice.duration_invalid"},
      {"v.m4a", "x", UploadKind::voice, 900'001, "voice.duration_invalid"},
      {"v.m4a", "x", UploadKind::voice, std::nullopt, "voice.duration_invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.duration.value_or(0)));
    auto checked =
        files_check_for_send(limits, FileToSend{bytes(c.content), c.name}, c.kind, c.duration);
    // A success and a refusal are folded into one string, so a single column of the table can
    // expect either.
    EXPECT_EQ(checked.ok() ? checked->content_type : std::string(core::err_code(checked.error())),
              c.expected);
  }
}

TEST(CaptionCheck, TrimsAndRefusesMoreThan4000Characters) {
  // A missing caption is accepted and becomes an empty one.
  EXPECT_EQ(*caption_check(std::nullopt), "");
  EXPECT_EQ(*caption_check("  hi \n"), "hi");
  const std::string at_limit(4'000, 'c');
  // Trimming comes before counting: the input has 4'002 characters, but only the 4'000 left after
  // trimming are measured.
  EXPECT_EQ(*caption_check(" " + at_limit + " "), at_limit);
  std::string wide;
  // The accented letter takes two bytes in UTF-8, so this caption is 8'000 bytes long and would
  // fail a limit counted in bytes.
  for (int i = 0; i < 4'000; ++i) wide += "é";
  EXPECT_TRUE(caption_check(wide).ok()) << "characters, not bytes";
  auto over = caption_check(at_limit + "c");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(core::err_code(over.error()), "message.too_long");
}

}  // namespace
}  // namespace zelto::chat
