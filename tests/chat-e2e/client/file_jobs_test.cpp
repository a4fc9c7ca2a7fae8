// The encrypted file format between real files, beside node's AES-256-GCM.
#include "chat-e2e/client/file_jobs.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "chat-e2e/crypto/sha256.hpp"
#include "state_folder.hpp"

namespace zelto::chat_e2e {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

FileKey counting_key() {
  FileKey key;
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
  return key;
}

Bytes pattern(std::size_t size) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(i % 251);
  return out;
}

Bytes read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_all(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string hex(crypto::BytesView bytes) {
  std::string out;
  char pair[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    out += pair;
  }
  return out;
}

Bytes encrypt_with_fixed_prefix(const Bytes& plaintext) {
  const NoncePrefix prefix = {0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6};
  MemoryReader reader(plaintext);
  Bytes out;
  MemoryWriter writer(out);
  auto info = encrypt_file_with_prefix(counting_key(), prefix, reader, writer);
  EXPECT_TRUE(info.ok());
  EXPECT_EQ(info.value().size, plaintext.size());
  EXPECT_EQ(info.value().encrypted_size, out.size());
  EXPECT_EQ(info.value().sha256, crypto::sha256(plaintext));
  return out;
}

TEST(EncryptedFile, matches_node_for_an_empty_file_one_segment_and_a_segment_more) {
  FILE* peer = popen(ZELTO_NODE " " ZELTO_FILE_PEER " 0 65536 65537", "r");
  ASSERT_NE(peer, nullptr);
  char digest[65], plain_digest[65];
  unsigned long size = 0, file_size = 0;
  int seen = 0;
  while (std::fscanf(peer, "%lu %lu %64s %64s", &size, &file_size, digest, plain_digest) == 4) {
    SCOPED_TRACE(size);
    const Bytes encrypted = encrypt_with_fixed_prefix(pattern(size));
    EXPECT_EQ(encrypted.size(), file_size);
    EXPECT_EQ(encrypted.size(), encrypted_file_size(size));
    EXPECT_EQ(hex(crypto::sha256(encrypted)), digest);
    ++seen;
  }
  pclose(peer);
  EXPECT_EQ(seen, 3) << "the node peer did not run";
}

class FileJobsTest : public StateFolderTest {
 protected:
  fs::path at(const char* name) { return folder_ / name; }

  // Encrypts `plaintext` from a file, as the sender does.
  EncryptedFileInfo encrypt(const Bytes& plaintext, const fs::path& to) {
    write_all(at("plain"), plaintext);
    auto info = encrypt_file_job(to, at("plain"), key_);
    EXPECT_TRUE(info.ok()) << info.error().error.text();
    return info.ok() ? info.value() : EncryptedFileInfo{};
  }

  crypto::Status<FileJobError> decrypt(const fs::path& from, std::uint64_t size,
                                       const FileDigest& digest) {
    return decrypt_file_job(from, at("out"), key_, size, digest);
  }

  bool no_part_files() {
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().extension() == ".part") return false;
    }
    return true;
  }

  FileKey key_ = counting_key();
};

TEST_F(FileJobsTest, a_round_trip_gives_the_plaintext_and_two_encryptions_differ) {
  for (std::size_t size : {std::size_t{0}, std::size_t{65'536}, std::size_t{200'000}}) {
    SCOPED_TRACE(size);
    const Bytes plaintext = pattern(size);
    fs::remove(at("a")), fs::remove(at("b"));
    const EncryptedFileInfo info = encrypt(plaintext, at("a"));
    encrypt(plaintext, at("b"));
    EXPECT_NE(read_all(at("a")), read_all(at("b")));
    struct stat st;
    ASSERT_EQ(::stat(at("a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const char* encrypted : {"a", "b"}) {
      auto done = decrypt(at(encrypted), info.size, info.sha256);
      ASSERT_TRUE(done.ok()) << done.error().error.text();
      EXPECT_EQ(read_all(at("out")), plaintext);
    }
  }
  // From bytes in memory too.
  auto shared = std::make_shared<const crypto::SecretBytes>(100, 0x33);
  fs::remove(at("m"));
  auto info = encrypt_file_job(at("m"), shared, key_);
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(info.value().size, 100u);
}

TEST_F(FileJobsTest, an_existing_output_is_left_unchanged) {
  write_all(at("a"), {1, 2, 3});
  write_all(at("plain"), pattern(10));
  auto info = encrypt_file_job(at("a"), at("plain"), key_);
  ASSERT_FALSE(info.ok());
  EXPECT_EQ(info.error().failure, FileJobError::Failure::file);
  EXPECT_EQ(read_all(at("a")), (Bytes{1, 2, 3}));
}

TEST_F(FileJobsTest, a_damaged_file_keeps_the_earlier_copy_and_leaves_no_part_file) {
  const Bytes plaintext = pattern(2 * 65'536 + 100);  // three segments
  const EncryptedFileInfo info = encrypt(plaintext, at("a"));
  const Bytes good = read_all(at("a"));
  const std::size_t chunk = 65'552;
  auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
  Bytes changed = good;
  changed[11 + chunk + 7] ^= 0x01;
  Bytes swapped = good;
  std::swap_ranges(swapped.begin() + 11, swapped.begin() + 11 + chunk,
                   swapped.begin() + 11 + chunk);
  Bytes extended = good;
  extended.insert(extended.end(), good.begin() + 11, good.begin() + 11 + 20);
  FileDigest other_digest = info.sha256;
  other_digest[0] ^= 1;
  const struct {
    const char* name;
    Bytes file;
    std::uint64_t size;
    FileDigest digest;
    const char* detail;
  } cases[] = {
      {"inside the header", cut(9), info.size, info.sha256, "not an encrypted file"},
      {"another magic",
       [&] {
         Bytes b = good;
         b[0] = 'X';
         return b;
       }(),
       info.size, info.sha256, "not an encrypted file"},
      {"right after the header", cut(11), info.size, info.sha256, "cut short"},
      {"at a segment boundary", cut(11 + 2 * chunk), info.size, info.sha256,
       "changed, reordered or cut short"},
      {"15 bytes after a segment", cut(11 + chunk + 15), info.size, info.sha256, "cut short"},
      {"a changed byte", changed, info.size, info.sha256, "changed, reordered or cut short"},
      {"two segments swapped", swapped, info.size, info.sha256, "changed, reordered or cut short"},
      {"a segment more", extended, info.size, info.sha256, "changed, reordered or cut short"},
      {"a smaller size", good, info.size - 1, info.sha256, "larger than the message says"},
      {"a larger size", good, info.size + 1, info.sha256, "does not match the message"},
      {"another digest", good, info.size, other_digest, "does not match the message"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_all(at("out"), {9, 9, 9});
    write_all(at("bad"), c.file);
    auto done = decrypt(at("bad"), c.size, c.digest);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().failure, FileJobError::Failure::damaged);
    EXPECT_EQ(done.error().error.text(), std::string("malformed encrypted file: ") + c.detail);
    EXPECT_EQ(read_all(at("out")), (Bytes{9, 9, 9}));
    EXPECT_TRUE(no_part_files());
  }
  FileKey wrong = key_;
  wrong[31] ^= 1;
  auto done = decrypt_file_job(at("a"), at("out"), wrong, info.size, info.sha256);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().error.text(), "malformed encrypted file: changed, reordered or cut short");

  ASSERT_TRUE(decrypt(at("a"), info.size, info.sha256).ok());
  EXPECT_EQ(read_all(at("out")), plaintext);
}

// A file the system cannot read is not a damaged file.
TEST_F(FileJobsTest, a_missing_input_is_a_file_failure) {
  auto done = decrypt(at("missing"), 0, {});
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().failure, FileJobError::Failure::file);
  EXPECT_EQ(done.error().error.text().rfind("storage: file: ", 0), 0u);
  EXPECT_TRUE(no_part_files());
}

}  // namespace
}  // namespace zelto::chat_e2e
