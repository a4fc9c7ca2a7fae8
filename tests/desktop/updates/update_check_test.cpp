/*
 * Runs update_check against a fake release feed, with a small file in a temporary folder as the
 * installed AppImage, and looks at what is left on disk. A test gives feed_ a release document and
 * a package, points settings at that feed and at the test's public key, calls the check, then
 * compares the JSON answer or error text, the AppImage's bytes and the files in its folder. The
 * derived fixture signs with the minisign program instead of TestSigner, to test the version held
 * in the trusted comment. Table tests keep one fixture for all rounds, so an install in one round
 * is still there in the next.
 */
#include "desktop/update/update_check.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "desktop/update/release_signature.hpp"
#include "desktop/updates/test_signer.hpp"
#include "support/required_tool.hpp"
#include "tests/fake_server/release_feed.hpp"
#include "tests/fake_server/test_ca.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;
using testing::TestSigner;

constexpr const char* installed_bytes = "the AppImage of 0.5.0";
// The literal is split after \x7f because a hex escape takes in every hex digit that follows, and
// the E of ELF is one. The length is given because the zero byte would otherwise end the string
// early: 1 + 25 + 1 + 3 = 30 bytes, of which only 26 would remain. The zero byte also shows up an
// install that treats the package as text.
const std::string new_package = std::string(
    "\x7f"
    "ELF the AppImage of 0.6.0\0end",
    30);

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time out of each
    // other's folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("zelto-update-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    // The space in the name makes the install cope with a path that has one.
    appimage_ = folder_ / "Zelto x86_64.AppImage";
    std::ofstream(appimage_) << installed_bytes;
    // The install test expects this same mode on the new file, so an update that lost the execute
    // bits would be noticed.
    std::filesystem::permissions(appimage_, std::filesystem::perms(0755));
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Built anew on each call, so a test can spoil one field of its copy and leave the others good.
  // The running version is fixed at 0.5.0 here, whatever bytes the AppImage holds.
  UpdateSettings settings() const {
    UpdateSettings s;
    s.current_version = "0.5.0";
    s.endpoint = feed_.endpoint();
    s.public_key = testing::base64(signer_.public_key_file());
    s.appimage = appimage_;
    s.extra_ca_pem = ca_->cert_pem();
    return s;
  }

  // A release document offering `version` with this platform's package and its signature.
  json release(std::string version, std::string signature_file) const {
    // In a nested list, nlohmann::json makes an object when each element is a pair that starts
    // with a string; that is how "platforms" becomes an object with two keys. The darwin entry has
    // an unusable address and signature, so picking the wrong platform cannot end in an install.
    return {{"version", version},
            {"notes", "fixes"},
            {"platforms",
             {{"linux-x86_64",
               {{"url", feed_.package_url()}, {"signature", testing::base64(signature_file)}}},
              {"darwin-aarch64", {{"url", "https://elsewhere.invalid/x"}, {"signature", "x"}}}}}};
  }
  json release(std::string version) const { return release(version, signer_.sign(new_package)); }

  std::string installed() const {
    std::ifstream in(appimage_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Only the AppImage is in its folder: no update file was left behind.
  std::size_t files_in_folder() const {
    return std::distance(std::filesystem::directory_iterator(folder_), {});
  }
  std::size_t package_requests() {
    return feed_.server().requests_to("GET", "/releases/zelto-x86_64.AppImage").size();
  }

  // Declared before feed_, which is initialised from it: members are initialised in the order of
  // their declaration.
  std::shared_ptr<const fake::TestCa> ca_ =
      std::make_shared<const fake::TestCa>(fake::TestCa::create());
  fake::ReleaseFeed feed_{ca_};
  TestSigner signer_;
  std::filesystem::path folder_;
  std::filesystem::path appimage_;
};

TEST_F(UpdateCheckTest, installs_the_exact_signed_bytes_of_a_newer_release) {
  // Both signature forms must lead to the same install: "ED" signs a hash of the file, the legacy
  // "Ed" the file itself.
  for (bool prehashed : {true, false}) {
    SCOPED_TRACE(prehashed ? "prehashed" : "legacy");
    feed_.set_document(release("0.6.0", signer_.sign(new_package, prehashed)).dump());
    feed_.set_package(new_package);
    auto check = update_check(settings(), std::nullopt);
    ASSERT_TRUE(check) << check.error();
    EXPECT_EQ(update_check_write(*check),
              R"({"current":"0.5.0","version":"0.6.0","critical":false,"below":false})");
    EXPECT_EQ(installed(), new_package);
    struct stat info {};
    ASSERT_EQ(::stat(appimage_.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permissions together with the
    // setuid, setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(files_in_folder(), 1u);
    // Puts the old bytes back for the legacy round; without this the file would already equal
    // new_package and the comparison would pass even if nothing was installed. Truncating an
    // existing file leaves its mode at 0755.
    std::ofstream(appimage_, std::ios::trunc) << installed_bytes;
  }
}

TEST_F(UpdateCheckTest, no_newer_release_installs_nothing) {
  struct Case {
    const char* name;
    std::optional<json> document;  // none: 204 No Content
    std::optional<std::string> required;
    const char* answer;
  };
  // "below" compares the running version with the required one and does not need a release: 0.5.0
  // is below 0.5.1-beta.1 even on a 204. " v0.5.0 " counts as 0.5.0 once the spaces and the v are
  // dropped, so it is not below. "critical" stays false in these cases, as there is no release to
  // install.
  const Case cases[] = {
      {"204", std::nullopt, std::nullopt,
       R"({"current":"0.5.0","version":null,"critical":false,"below":false})"},
      {"204, below required", std::nullopt, "0.5.1-beta.1",
       R"({"current":"0.5.0","version":null,"critical":false,"below":true})"},
      {"same version", release("0.5.0"), " v0.5.0 ",
       R"({"current":"0.5.0","version":null,"critical":false,"below":false})"},
      {"older version, below required", release("0.4.9"), "0.6.0",
       R"({"current":"0.5.0","version":null,"critical":false,"below":true})"},
      {"pre-release of the running version", release("0.5.0-rc.1"), std::nullopt,
       R"({"current":"0.5.0","version":null,"critical":false,"below":false})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.document) {
      feed_.set_document(c.document->dump());
    } else {
      feed_.set_document("", 204);
    }
    // A good package is on offer in every round, so an install that should not happen would
    // succeed and be seen.
    feed_.set_package(new_package);
    auto check = update_check(settings(), c.required);
    ASSERT_TRUE(check) << check.error();
    EXPECT_EQ(update_check_write(*check), c.answer);
    EXPECT_EQ(installed(), installed_bytes);
  }
  // Counted over the whole table: the decision must be made from the document alone, before the
  // package is fetched.
  EXPECT_EQ(package_requests(), 0u);
}

TEST_F(UpdateCheckTest, critical_comes_from_the_document_or_a_required_version) {
  struct Case {
    const char* name;
    // Merged over the top level of the document. A case that adds nothing needs an empty object,
    // since json::update throws on a null value.
    json extra;
    std::optional<std::string> required;
    bool critical;
    bool below;
  };
  // Both min_version and the required version are compared with the running 0.5.0: a min_version
  // of 1.0.0 is above it and marks the release critical, 0.4.0 does not. Values of the wrong JSON
  // type are ignored, not treated as errors. "0.6" lacks its third number, so it is no version and
  // has no effect.
  const Case cases[] = {
      {"nothing marks it", json::object(), std::nullopt, false, false},
      {"critical true", {{"critical", true}}, std::nullopt, true, false},
      {"critical as text", {{"critical", "true"}}, std::nullopt, false, false},
      {"critical as number", {{"critical", 1}}, std::nullopt, false, false},
      {"min_version above", {{"min_version", "1.0.0"}}, std::nullopt, true, false},
      {"min_version as number", {{"min_version", 1}}, std::nullopt, false, false},
      {"min_version below", {{"min_version", "0.4.0"}}, std::nullopt, false, false},
      {"required above", json::object(), "0.5.1", true, true},
      {"required no version", json::object(), "0.6", false, false},
      {"required with v", json::object(), "v0.5.0", false, false},
  };
  feed_.set_package(new_package);
  // The AppImage is not put back between rounds. The offer still counts as newer each time,
  // because the running version comes from settings().
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json document = release("0.6.0");
    document.update(c.extra);
    feed_.set_document(document.dump());
    auto check = update_check(settings(), c.required);
    ASSERT_TRUE(check) << check.error();
    EXPECT_EQ(check->version, "0.6.0");
    EXPECT_EQ(check->critical, c.critical);
    EXPECT_EQ(check->below, c.below);
  }
}

TEST_F(UpdateCheckTest, failures_install_nothing) {
  TestSigner stranger;
  // The form without "platforms", with the address and signature at the top level. Its signature
  // comes from the right key but covers other bytes, so the expected error also shows that this
  // form is read as far as the verification.
  json single_package = {{"version", "0.6.0"},
                         {"url", feed_.package_url()},
                         {"signature", testing::base64(signer_.sign("other bytes"))}};
  json no_platform = release("0.6.0");
  // The darwin entry remains, so the refusal is about this platform and not about an empty list.
  no_platform["platforms"].erase("linux-x86_64");
  json broken_signature = release("0.6.0");
  broken_signature["platforms"]["linux-x86_64"]["signature"] = "not base64!";
  struct Case {
    const char* name;
    std::string document;
    std::uint16_t document_status;
    std::uint16_t package_status;
    const char* error;
  };
  // The exact texts tell apart which step refused: a fresh TestSigner has its own key id and gives
  // "another key", while the right key over other bytes gives "does not match the file".
  const Case cases[] = {
      {"missing platform", no_platform.dump(), 200, 200, "the release does not cover linux-x86_64"},
      {"package 404", release("0.6.0").dump(), 200, 404, "the package download answered 404"},
      {"signature by another key", release("0.6.0", stranger.sign(new_package)).dump(), 200, 200,
       "the package signature does not verify: the signature was made with another key"},
      {"signature of other bytes", single_package.dump(), 200, 200,
       "the package signature does not verify: the signature does not match the file"},
      {"signature not base64", broken_signature.dump(), 200, 200,
       "the package signature is not valid: not valid base64"},
      {"feed 500", "", 500, 200, "the update feed answered 500"},
      {"feed not JSON", "{\"version\":", 200, 200, "the release document is not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    feed_.set_document(c.document, c.document_status);
    feed_.set_package(new_package, c.package_status);
    auto check = update_check(settings(), std::nullopt);
    ASSERT_FALSE(check);
    EXPECT_EQ(check.error(), c.error);
    EXPECT_EQ(installed(), installed_bytes);
    EXPECT_EQ(files_in_folder(), 1u);
  }
}

TEST_F(UpdateCheckTest, refuses_before_any_request_when_it_cannot_install_or_reach_a_feed) {
  feed_.set_document(release("0.6.0").dump());
  feed_.set_package(new_package);

  UpdateSettings placeholder = settings();
  placeholder.endpoint = "https://updates.zelto.example/latest.json";
  auto check = update_check(placeholder, std::nullopt);
  ASSERT_FALSE(check);
  EXPECT_EQ(check.error(), "no update host is configured");

  UpdateSettings outside = settings();
  // The feed and its release are good here, so the missing AppImage path is the only reason left
  // to refuse.
  outside.appimage.reset();
  check = update_check(outside, std::nullopt);
  ASSERT_FALSE(check);
  EXPECT_EQ(check.error(), "updates can only be installed into an AppImage");
  // Must stay ahead of the next case, which does request the package.
  EXPECT_EQ(package_requests(), 0u);

  // An oversized package is cut off, and its partial file removed.
  UpdateSettings small = settings();
  // The package has 30 bytes, well over this limit.
  small.max_package_bytes = 8;
  check = update_check(small, std::nullopt);
  ASSERT_FALSE(check);
  EXPECT_EQ(check.error(),
            "the package could not be downloaded: the answer is longer than allowed");
  EXPECT_EQ(installed(), installed_bytes);
  EXPECT_EQ(files_in_folder(), 1u);
}

// Releases signed by Debian's minisign, as the release signing does: the trusted comment, which
// the global signature covers, names the version; the release document does not count.
class UpdateSignedByMinisign : public UpdateCheckTest {
 protected:
  void SetUp() override {
    ZELTO_REQUIRE_TOOL("minisign");
    UpdateCheckTest::SetUp();
    // Appended to the name, not joined as a subfolder: key files inside folder_ would upset
    // files_in_folder(), which must find one file.
    keys_ = folder_.string() + "-keys";
    std::filesystem::create_directories(keys_);
    // -W makes a key without a password; run() gives the command no input, so a password prompt
    // could not be answered.
    ASSERT_EQ(run("minisign -G -W -p " + path("key.pub") + " -s " + path("key.sec")), 0);
    std::ofstream(path("package"), std::ios::binary) << new_package;
  }

  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp ended early, and keys_ is then still empty.
    if (!keys_.empty()) std::filesystem::remove_all(keys_);
    UpdateCheckTest::TearDown();
  }

  std::string path(const std::string& name) const { return (keys_ / name).string(); }
  int run(const std::string& command) const {
    // std::system gives back a wait status, so callers compare it with 0 for success and do not
    // read other values as exit codes.
    return std::system((command + " >/dev/null 2>&1 </dev/null").c_str());
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The signature file of the package with this trusted comment; none: minisign's own comment.
  std::string sign(const std::optional<std::string>& comment) const {
    std::string command = "minisign -S -s " + path("key.sec") + " -m " + path("package") + " -x " +
                          path("package.minisig");
    // The quotes keep the comment one argument for the shell, so it must not contain a single
    // quote itself.
    if (comment) command += " -t '" + *comment + "'";
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a string.
    EXPECT_EQ(run(command), 0);
    return read("package.minisig");
  }
  UpdateSettings minisign_settings() const {
    UpdateSettings s = settings();
    s.public_key = testing::base64(read("key.pub"));
    return s;
  }

  std::filesystem::path keys_;  // minisign's files, beside the AppImage's folder
};

TEST_F(UpdateSignedByMinisign, installs_only_a_release_signed_as_the_offered_newer_version) {
  auto signed_as = [](const char* version) {
    return std::optional<std::string>(
        release_trusted_comment(version, "zelto-x86_64.AppImage", 1767000000));
  };
  struct Case {
    const char* name;
    std::optional<std::string> comment;
    const char* error;  // null: installed
  };
  // The installing case must stay last: it replaces the AppImage, and the refused cases expect the
  // old bytes.
  const Case cases[] = {
      {"an older release offered as newer", signed_as("0.4.0"),
       "the release offers 0.6.0 but its package is signed as 0.4.0"},
      {"the running release offered again as newer", signed_as("0.5.0"),
       "the release offers 0.6.0 but its package is signed as 0.5.0"},
      {"a newer release offered as another", signed_as("0.7.0"),
       "the release offers 0.6.0 but its package is signed as 0.7.0"},
      {"a comment without a version", std::nullopt,
       "the package signature is not valid: the signature names no version"},
      {"the offered version", signed_as("0.6.0"), nullptr},
  };
  feed_.set_package(new_package);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Marked urgent every way the document can: that must not carry an unvouched package in.
    json document = release("0.6.0", sign(c.comment));
    document["critical"] = true;
    document["min_version"] = "1.0.0";
    feed_.set_document(document.dump());
    const std::size_t requests_before = package_requests();
    auto check = update_check(minisign_settings(), "0.9.0");
    if (c.error == nullptr) {
      ASSERT_TRUE(check) << check.error();
      EXPECT_EQ(update_check_write(*check),
                R"({"current":"0.5.0","version":"0.6.0","critical":true,"below":true})");
      EXPECT_EQ(installed(), new_package);
      continue;
    }
    ASSERT_FALSE(check);
    EXPECT_EQ(check.error(), c.error);
    EXPECT_EQ(installed(), installed_bytes);
    EXPECT_EQ(package_requests(), requests_before) << "an unvouched package is not even fetched";
    EXPECT_EQ(files_in_folder(), 1u);
  }
}

TEST_F(UpdateSignedByMinisign, the_signed_version_cannot_be_changed_without_the_key) {
  std::string signature = sign(release_trusted_comment("0.4.0", "zelto-x86_64.AppImage", 1));
  const std::string from = "version:0.4.0";
  // The edited comment now names the offered 0.6.0, so the version comparison has nothing to
  // object to and only the global signature can reveal the change. If the text were not found,
  // replace would throw on npos, so the test cannot go on with an unedited signature.
  signature.replace(signature.find(from), from.size(), "version:0.6.0");
  feed_.set_document(release("0.6.0", signature).dump());
  feed_.set_package(new_package);
  auto check = update_check(minisign_settings(), std::nullopt);
  ASSERT_FALSE(check);
  EXPECT_EQ(check.error(),
            "the package signature does not verify: the trusted comment of the signature does not "
            "verify");
  EXPECT_EQ(installed(), installed_bytes);
}

}  // namespace
}  // namespace zelto::desktop
