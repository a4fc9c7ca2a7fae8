/*
 * Tests the reading and checking of minisign keys and signatures, first against signatures made by
 * TestSigner and then against the minisign command. Signatures are taken apart, altered in one
 * place and written out again, so each refusal points at one rule. Both kinds are covered:
 * prehashed "ED", which signs a hash of the file, and legacy "Ed", which signs the file itself.
 * The tool tests run in both directions, so an error shared by the signer and the reader here
 * would still show.
 */
#include "desktop/update/minisign.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/required_tool.hpp"

#include "desktop/updates/test_signer.hpp"

namespace zelto::desktop {
namespace {

using testing::SignatureParts;
using testing::TestSigner;

// A view that owns nothing: the string has to live until the call that uses the bytes has
// returned.
std::span<const unsigned char> bytes_of(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Reads both files and verifies, as the updater does with a whole file.
bool verifies(const std::string& public_key_file, const std::string& signature_file,
              const std::string& file) {
  auto key = minisign_read_public_key(public_key_file);
  auto signature = minisign_read_signature(signature_file);
  // A key or signature that does not parse also gives false, and the order of the operands keeps
  // it from being dereferenced.
  return key && signature && minisign_verify(*key, *signature, bytes_of(file)).ok();
}

// The length is given because a NUL sits inside the text and would end a plain literal early: 1 +
// 18 + 1 + 10 = 30. The literal is split after \x7f because the E that follows would be read as
// another hex digit.
const std::string package = std::string(
    "\x7f"
    "ELF AppImage bytes\0with a NUL",
    30);

TEST(Minisign, accepts_only_a_signature_whole_in_every_part) {
  TestSigner signer;
  TestSigner stranger;
  struct Case {
    const char* name;
    bool prehashed;
    // Runs after signing and nothing is signed again, so whatever it alters no longer matches the
    // signature that covers it.
    std::function<void(SignatureParts&)> change;
    std::string file = package;
    bool verifies;
  };
  std::string flipped = package;
  // One bit of one byte changes, 'A' to '@', and the length stays the same.
  flipped[5] ^= 0x01;
  const Case cases[] = {
      {"good ED", true, [](SignatureParts&) {}, package, true},
      {"good legacy Ed", false, [](SignatureParts&) {}, package, true},
      {"wrong key id", true, [](SignatureParts& p) { p.key_id[0] ^= 1; }, package, false},
      {"flipped package byte, ED", true, [](SignatureParts&) {}, flipped, false},
      {"flipped package byte, Ed", false, [](SignatureParts&) {}, flipped, false},
      {"altered trusted comment", true,
       [](SignatureParts& p) { p.trusted_comment += " (changed)"; }, package, false},
      {"foreign global signature", true,
       [&stranger](SignatureParts& p) { p.global_signature = stranger.global_signature(p); },
       package, false},
      {"algorithm swapped to legacy", true, [](SignatureParts& p) { p.algorithm = "Ed"; }, package,
       false},
      {"unknown algorithm", true, [](SignatureParts& p) { p.algorithm = "EX"; }, package, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The signature is made over the good package in every case; a flipped file comes in only when
    // verifying.
    SignatureParts parts = signer.sign_parts(package, c.prehashed);
    c.change(parts);
    EXPECT_EQ(verifies(signer.public_key_file(), testing::write_signature_file(parts), c.file),
              c.verifies);
  }
  // A signature by another key, even one claiming this key's id, does not pass.
  SignatureParts forged = stranger.sign_parts(package, true);
  forged.key_id = signer.key_id();
  // The forged file is consistent in itself: right key id and a global signature by the same
  // stranger. What gives it away is that neither signature fits the public key.
  forged.global_signature = stranger.global_signature(forged);
  EXPECT_FALSE(verifies(signer.public_key_file(), testing::write_signature_file(forged), package));
}

TEST(Minisign, hashed_as_read_matches_the_whole_file_and_refuses_legacy) {
  TestSigner signer;
  auto key = minisign_read_public_key(signer.public_key_file());
  ASSERT_TRUE(key);
  Blake2b512 hasher;
  // Cut after 7 bytes to show that the hash does not depend on how the data is split into pieces.
  hasher.update(bytes_of(package.substr(0, 7)));
  hasher.update(bytes_of(package.substr(7)));
  MinisignHash hash = hasher.finish();

  auto prehashed = minisign_read_signature(signer.sign(package, true));
  ASSERT_TRUE(prehashed);
  EXPECT_TRUE(minisign_verify_hashed(*key, *prehashed, hash).ok());
  auto legacy = minisign_read_signature(signer.sign(package, false));
  ASSERT_TRUE(legacy);
  // A legacy signature covers the raw bytes of the file, so it cannot be checked from a hash and
  // must be refused although it is genuine.
  EXPECT_FALSE(minisign_verify_hashed(*key, *legacy, hash).ok());
}

TEST(Minisign, refuses_files_that_do_not_read) {
  TestSigner signer;
  std::string key_file = signer.public_key_file();
  std::string signature = signer.sign(package);
  // Keeps its trailing newline, unlike the lines split off with getline below, which need one
  // added again.
  std::string key_line = key_file.substr(key_file.find('\n') + 1);
  std::istringstream lines(signature);
  std::string comment, sig_line, trusted, global;
  std::getline(lines, comment);
  std::getline(lines, sig_line);
  std::getline(lines, trusted);
  std::getline(lines, global);

  // Each entry damages one part and leaves the others as they were. The swapped byte at index 30
  // keeps the line's length, so the digit itself has to be rejected. The short one decodes well
  // but holds 10 bytes, the algorithm and a key id, with no signature after them.
  const std::pair<const char*, std::string> broken_signatures[] = {
      {"signature line not base64",
       comment + "\n" + sig_line.substr(1) + "\n" + trusted + "\n" + global + "\n"},
      {"stray character in base64",
       comment + "\n" + sig_line + "!\n" + trusted + "\n" + global + "\n"},
      {"global signature not base64",
       comment + "\n" + sig_line + "\n" + trusted + "\n*" + global + "\n"},
      {"missing trusted comment", comment + "\n" + sig_line + "\n" + global + "\n"},
      {"no untrusted comment", sig_line + "\n" + trusted + "\n" + global + "\n"},
      {"a byte above 0x7f for a digit", comment + "\n" + sig_line.substr(0, 30) + "\xf0" +
                                            sig_line.substr(31) + "\n" + trusted + "\n" + global +
                                            "\n"},
      {"short signature",
       comment + "\n" + testing::base64("ED12345678") + "\n" + trusted + "\n" + global + "\n"},
  };
  for (const auto& [name, text] : broken_signatures) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(minisign_read_signature(text).ok());
  }
  // The unknown algorithm has 2 + 40 = 42 bytes, the length of a real key line, so its first two
  // letters are all that can be wrong with its size and encoding in order.
  const std::pair<const char*, std::string> broken_keys[] = {
      {"key line not base64", "untrusted comment: k\n" + key_line.substr(2)},
      {"no comment line", key_line},
      {"unknown key algorithm",
       "untrusted comment: k\n" + testing::base64("EX" + std::string(40, 'k')) + "\n"},
      {"short key", "untrusted comment: k\n" + testing::base64("Ed1234") + "\n"},
      // A second text form of a key: bytes above 0x7f are no base64 digits.
      {"a byte above 0x7f for a digit",
       "untrusted comment: k\n" + key_line.substr(0, 20) + "\xc1" + key_line.substr(21)},
  };
  for (const auto& [name, text] : broken_keys) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(minisign_read_public_key(text).ok());
  }
}

// Interop with Debian's minisign, an independent implementation of the same formats.
class MinisignTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ZELTO_REQUIRE_TOOL("minisign");
    // The process id and the test name keep parallel runs apart.
    folder_ = std::filesystem::temp_directory_path() /
              ("zelto-minisign-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    // An empty path means SetUp ended before it chose a folder, so there is nothing to remove.
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  std::string path(const char* name) const { return (folder_ / name).string(); }
  void write(const char* name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string read(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Returns the status from std::system, 0 for success. Input comes from /dev/null so that the
  // tool cannot hang on a prompt.
  int run(const std::string& command) const {
    return std::system((command + " >/dev/null 2>&1 </dev/null").c_str());
  }

  std::filesystem::path folder_;
};

TEST_F(MinisignTool, files_signed_by_minisign_verify_here) {
  write("package", package);
  // -W makes a key without a password, which lets the signing below run unattended.
  ASSERT_EQ(run("minisign -G -W -p " + path("key.pub") + " -s " + path("key.sec")), 0);
  // The second round signs the same file in the legacy format over the first signature; the reader
  // has to tell the two apart by itself.
  for (const char* legacy : {"", " -l"}) {
    SCOPED_TRACE(*legacy ? "legacy" : "prehashed");
    ASSERT_EQ(run("minisign -S" + std::string(legacy) + " -s " + path("key.sec") + " -m " +
                  path("package") + " -x " + path("package.minisig")),
              0);
    EXPECT_TRUE(verifies(read("key.pub"), read("package.minisig"), package));
    std::string flipped = package;
    flipped.back() ^= 0x01;
    EXPECT_FALSE(verifies(read("key.pub"), read("package.minisig"), flipped));
  }
}

TEST_F(MinisignTool, signatures_written_here_verify_in_minisign) {
  TestSigner signer;
  write("package", package);
  write("key.pub", signer.public_key_file());
  // The tool has to accept both formats as TestSigner writes them, which also backs the tests
  // above that rely on that signer.
  for (bool prehashed : {true, false}) {
    SCOPED_TRACE(prehashed ? "prehashed" : "legacy");
    write("package.minisig", signer.sign(package, prehashed));
    EXPECT_EQ(run("minisign -V -p " + path("key.pub") + " -m " + path("package") + " -x " +
                  path("package.minisig")),
              0);
  }
  // And minisign refuses what ours refuses.
  SignatureParts parts = signer.sign_parts(package, true);
  // Changed after signing, so the file signature still fits and the global signature, which covers
  // the comment, does not.
  parts.trusted_comment += "!";
  write("package.minisig", testing::write_signature_file(parts));
  EXPECT_NE(run("minisign -V -p " + path("key.pub") + " -m " + path("package") + " -x " +
                path("package.minisig")),
            0);
}

}  // namespace
}  // namespace zelto::desktop
