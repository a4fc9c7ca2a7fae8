// The build-time packer, run on a folder made here: paths, sizes and the hashes it records.

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the packer as a separate program on a temporary folder and searches the C++ source it
// writes for exact pieces of text. The fixture makes the folder, write fills it, pack runs the
// command and read loads the output, while policy_hash works out the expected hashes independently
// of the packer. Because the text is matched literally, a change in the generated layout breaks
// these tests even when the data is right.
std::string policy_hash(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  unsigned char encoded[64];
  EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<char*>(encoded)) + "'";
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BundlePack : public ::testing::Test {
 protected:
  // A folder of its own: CTest runs the cases of this suite in parallel processes.
  BundlePack() {
    // mkdtemp replaces the X characters in place, so it needs a writable string and not a
    // temporary or a literal.
    std::string pattern = (fs::temp_directory_path() / "zelto-bundle-pack-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    fs::create_directories(dir / "page");
  }
  ~BundlePack() override { fs::remove_all(dir); }

  // Returns the status from std::system: 0 means the packer succeeded. `extra` is appended as it
  // is, so it must begin with a space.
  int pack(const std::string& extra = "") {
    const std::string command = std::string(ZELTO_BUNDLE_PACK) + " " + (dir / "out.cpp").string() +
                                " " + (dir / "page").string() + extra + " 2>/dev/null";
    return std::system(command.c_str());
  }

  fs::path dir;
};

TEST_F(BundlePack, records_paths_sizes_and_inline_hashes) {
  const std::string entry =
      "<!doctype html><script type=\"module\" src=\"/assets/a.js\"></script>"
      "<SCRIPT>boot()</SCRIPT><style>p{color:red}</style><scripted>x</scripted>";
  write(dir / "page/index.html", entry);
  write(dir / "page/assets/a.js", "export {}");
  // Placed beside the page folder, not in it: its hash is recorded for every page through
  // --script.
  write(dir / "shell.js", "shell()");
  ASSERT_EQ(pack(" --script " + (dir / "shell.js").string()), 0);

  const std::string out = read(dir / "out.cpp");
  EXPECT_NE(out.find("{\"/index.html\", file_1, " + std::to_string(entry.size()) + "}"),
            std::string::npos)
      << "sorted: assets/a.js comes first";
  // 9 is the uncompressed length of "export {}".
  EXPECT_NE(out.find("{\"/assets/a.js\", file_0, 9}"), std::string::npos);
  EXPECT_NE(out.find("page_scripts_1[] = {\"" + policy_hash("boot()") + "\", }"), std::string::npos)
      << "the inline script is hashed, the one with src and <scripted> are not";
  EXPECT_NE(out.find("page_styles_1[] = {\"" + policy_hash("p{color:red}") + "\", }"),
            std::string::npos);
  EXPECT_NE(out.find("every_page_scripts[] = {\"" + policy_hash("shell()") + "\", }"),
            std::string::npos);
}

TEST_F(BundlePack, refuses_a_folder_without_an_entry_page) {
  write(dir / "page/app.js", "x");
  EXPECT_NE(pack(), 0);
  // A refusal must leave no output behind that a later build step could compile.
  EXPECT_FALSE(fs::exists(dir / "out.cpp"));
}

}  // namespace
