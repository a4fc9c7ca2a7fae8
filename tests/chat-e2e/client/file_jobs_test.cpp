// The encrypted file format between real files, beside node's AES-256-GCM.
#include "chat-e2e/client/file_jobs.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "chat-e2e/crypto/hkdf.hpp"
#include "state_folder.hpp"

namespace zelto::chat_e2e {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The digests compared with node's depend on this key, on the fixed nonce prefix and on pattern(),
// so none of them can change here without the same change in the peer.
FileKey counting_key() {
  FileKey key;
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
  return key;
}

// The period 251 does not divide the segment size: 65'536 % 251 is 25, so the second segment
// starts with 25 and the third with 50. Neighbouring segments therefore differ, and a swapped or
// repeated one cannot pass for the right one.
Bytes pattern(std::size_t size) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(i % 251);
  return out;
}

// A path that cannot be opened gives an empty vector, not an error.
Bytes read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// bytes are in the file before the caller goes on.
void write_all(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string hex(crypto::BytesView bytes) {
  std::string out;
  // Two digits and the terminating null that snprintf writes.
  char pair[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    out += pair;
  }
  return out;
}

// With key and prefix fixed, the same plaintext gives the same file on every run, which is what
// lets a test compare whole files or their digests. The reported sha256 is that of the plaintext,
// not of the encrypted bytes.
Bytes encrypt_with_fixed_prefix(const Bytes& plaintext) {
  const NoncePrefix prefix = {0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6};
  MemoryReader reader(plaintext);
  Bytes out;
  MemoryWriter writer(out);
  auto info = encrypt_file_with_prefix(counting_key(), prefix, reader, writer);
  EXPECT_TRUE(info.ok());
  EXPECT_EQ(info.value().size, plaintext.size());
  EXPECT_EQ(info.value().encrypted_size, out.size());
  EXPECT_EQ(info.value().sha256, base::sha256(plaintext));
  return out;
}

// What node's peer writes for one plaintext size.
struct NodeFile {
  // size and plain_digest describe the plaintext, file_size and digest the encrypted file.
  unsigned long size = 0, file_size = 0;
  std::string digest, plain_digest;
};

// Runs the peer for the sizes given (separated by spaces) and checks each of its files.
template <class Check>
void expect_node_files(const std::string& sizes, int count, Check check) {
  // popen starts a shell, so it succeeds even when node itself cannot be run. That case shows only
  // as missing lines, which is why the files seen are counted at the end.
  FILE* peer = popen((std::string(ZELTO_NODE " " ZELTO_FILE_PEER " ") + sizes).c_str(), "r");
  ASSERT_NE(peer, nullptr);
  // A SHA-256 in hex is 64 characters, and the %64s below leaves room for the null. The loop ends
  // at the first line that does not give all four fields, or at the end of the output.
  char digest[65], plain_digest[65];
  NodeFile file;
  int seen = 0;
  while (std::fscanf(peer, "%lu %lu %64s %64s", &file.size, &file.file_size, digest,
                     plain_digest) == 4) {
    SCOPED_TRACE(file.size);
    file.digest = digest;
    file.plain_digest = plain_digest;
    check(file);
    ++seen;
  }
  pclose(peer);
  EXPECT_EQ(seen, count) << "the node peer did not run";
}

TEST(EncryptedFile, matches_node_for_an_empty_file_one_segment_and_a_segment_more) {
  expect_node_files("0 65536 65537", 3, [](const NodeFile& node) {
    const Bytes encrypted = encrypt_with_fixed_prefix(pattern(node.size));
    EXPECT_EQ(encrypted.size(), node.file_size);
    EXPECT_EQ(encrypted.size(), encrypted_file_size(node.size));
    EXPECT_EQ(hex(base::sha256(encrypted)), node.digest);
  });
}

// Past the segments the format keeps in flight between its two threads (eight decrypting,
// sixteen encrypting), and a segment more; and around the megabyte writes the encryption gathers
// (files of exactly one and two megabytes, and a byte over): node's bytes still, and they
// decrypt.
TEST(EncryptedFile, matches_node_past_the_segments_in_flight) {
  // An encrypted file is 11 header bytes, the plaintext and a 16-byte tag for each segment of up
  // to 65'536 bytes. For 1'048'309 bytes that is 16 segments: 11 + 1'048'309 + 256 = 1'048'576,
  // exactly one megabyte. In the same way 2'096'629 gives 2'097'152, and 524'288 is eight full
  // segments.
  expect_node_files("524288 524289 1048309 1114117 2096629 2096630", 6, [](const NodeFile& node) {
    const Bytes plaintext = pattern(node.size);
    const Bytes encrypted = encrypt_with_fixed_prefix(plaintext);
    EXPECT_EQ(encrypted.size(), node.file_size);
    EXPECT_EQ(hex(base::sha256(encrypted)), node.digest);
    EXPECT_EQ(hex(base::sha256(plaintext)), node.plain_digest);
    MemoryReader reader(encrypted);
    Bytes decrypted;
    MemoryWriter writer(decrypted);
    auto done = decrypt_file(counting_key(), reader, writer, node.size, base::sha256(plaintext));
    ASSERT_TRUE(done.ok()) << done.error().text();
    EXPECT_EQ(decrypted, plaintext);
  });
}

// Hands out at most `piece` bytes a read and fails once `fail_at` bytes are read.
class PieceReader final : public ByteReader {
 public:
  // The bytes are held by reference and must outlive the reader. The default fail_at is never
  // reached, so such a reader only cuts its input into pieces.
  PieceReader(const Bytes& bytes, std::size_t piece, std::size_t fail_at = SIZE_MAX)
      : bytes_(bytes), piece_(piece), fail_at_(fail_at) {}
  E2eResult<std::size_t> read(std::span<std::uint8_t> out) override {
    if (at_ >= fail_at_) return fail(file_error_from_io("read failed"));
    // Bytes before the failure point are still handed out, and only the next read fails. At the
    // end of the input the remaining count makes this 0, which tells the caller that nothing is
    // left.
    const std::size_t take = std::min({out.size(), piece_, bytes_.size() - at_, fail_at_ - at_});
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), take, out.begin());
    at_ += take;
    return take;
  }

 private:
  const Bytes& bytes_;
  std::size_t piece_, fail_at_, at_ = 0;
};

// Fails the write that would pass `fail_at` bytes.
class FailingWriter final : public ByteWriter {
 public:
  explicit FailingWriter(std::size_t fail_at) : fail_at_(fail_at) {}
  E2eStatus write(crypto::BytesView bytes) override {
    // A write that ends exactly at the limit passes. One that would cross it is refused whole and
    // not counted, so no partial write is modelled.
    if (written_ + bytes.size() > fail_at_) return fail(file_error_from_io("write failed"));
    written_ += bytes.size();
    return {};
  }
  E2eStatus flush() override { return {}; }

 private:
  std::size_t fail_at_, written_ = 0;
};

TEST(EncryptedFile, reads_in_small_pieces_give_the_same_file) {
  const Bytes plaintext = pattern(10 * 65'536 + 3);
  const NoncePrefix prefix = {0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6};
  // A segment of 65'536 bytes needs at least 66 reads of 1000 bytes, so the format has to go on
  // reading after a short read instead of taking it for the end of the file.
  PieceReader reader(plaintext, 1000);
  Bytes out;
  MemoryWriter writer(out);
  auto info = encrypt_file_with_prefix(counting_key(), prefix, reader, writer);
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(info.value().sha256, base::sha256(plaintext));
  EXPECT_EQ(out, encrypt_with_fixed_prefix(plaintext));

  PieceReader encrypted(out, 999);
  Bytes decrypted;
  MemoryWriter plain(decrypted);
  ASSERT_TRUE(
      decrypt_file(counting_key(), encrypted, plain, plaintext.size(), info.value().sha256).ok());
  EXPECT_EQ(decrypted, plaintext);
}

// Holds its bytes in memory a window at a time, the windows' sizes taken in turn from a list:
// some segments are used where they are, others read across two windows into a buffer.
class WindowReader final : public ByteReader {
 public:
  WindowReader(const Bytes& bytes, std::vector<std::size_t> windows)
      : bytes_(bytes), windows_(std::move(windows)) {}
  // The copy ignores the windows and may run across several of them; only held() shows where one
  // ends.
  E2eResult<std::size_t> read(std::span<std::uint8_t> out) override {
    const std::size_t take = std::min(out.size(), bytes_.size() - at_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), take, out.begin());
    move(take);
    return take;
  }
  // Empty until the first read or skip, because window_end_ starts at 0. Later it shows at least
  // one byte unless the input is used up. The last window may reach past the input, so its end is
  // cut to the input's size.
  crypto::BytesView held() const override {
    return crypto::BytesView(bytes_).subspan(at_, std::min(window_end_, bytes_.size()) - at_);
  }
  void skip(std::size_t count) override { move(count); }

 private:
  // Moves on and opens windows until one ends after the new position. For the sizes 11 and 65'552,
  // reading an 11-byte header moves window_end_ from 0 to 11 and then to 65'563, so the whole
  // first encrypted segment is held. The sizes start again when the list is used up; a list of
  // zeros alone would loop forever.
  void move(std::size_t count) {
    at_ += count;
    while (window_end_ <= at_) window_end_ += windows_[next_++ % windows_.size()];
  }

  const Bytes& bytes_;
  std::vector<std::size_t> windows_;
  std::size_t at_ = 0, window_end_ = 0, next_ = 0;
};

// Whatever of the input a source holds in memory, the file and the plaintext are the same.
TEST(EncryptedFile, a_source_holding_part_of_its_bytes_in_memory_gives_the_same_file) {
  // The encrypted size of a full segment: 65'536 bytes and its 16-byte tag.
  const std::size_t chunk = 65'552;
  const Bytes plaintext = pattern(40 * 65'536 + 3);  // past the segments in flight, twice
  const Bytes expected = encrypt_with_fixed_prefix(plaintext);
  const FileDigest digest = base::sha256(plaintext);
  const NoncePrefix prefix = {0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6};
  // The first list cuts near plaintext segment edges. In the second, when decrypting, the windows
  // after the header end at 11 + chunk, then one byte into the third segment, then exactly at its
  // end, so the third segment lies across two windows. The last list holds many segments at once,
  // with a 100-byte window between.
  const std::vector<std::vector<std::size_t>> windows = {
      {65'535, 65'536, 65'537, 3 * 65'536 + 5, 10, 200'000},
      {11, chunk, chunk + 1, chunk - 1, 5 * chunk + 1, 7},
      {20 * 65'536, 100, 30 * chunk},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(::testing::PrintToString(w));
    WindowReader reader(plaintext, w);
    Bytes out;
    MemoryWriter writer(out);
    auto info = encrypt_file_with_prefix(counting_key(), prefix, reader, writer);
    ASSERT_TRUE(info.ok()) << info.error().text();
    EXPECT_EQ(info.value().sha256, digest);
    EXPECT_EQ(out, expected);

    WindowReader encrypted(expected, w);
    Bytes decrypted;
    MemoryWriter plain(decrypted);
    auto done = decrypt_file(counting_key(), encrypted, plain, plaintext.size(), digest);
    ASSERT_TRUE(done.ok()) << done.error().text();
    EXPECT_EQ(decrypted, plaintext);
  }
}

// Failures while the hashing thread holds segments end the job with the I/O error, the
// segments read into the format's buffers or used where a source in memory holds them.
TEST(EncryptedFile, a_read_or_write_failing_midway_gives_its_error) {
  const Bytes plaintext = pattern(20 * 65'536);
  const Bytes encrypted = encrypt_with_fixed_prefix(plaintext);
  const FileDigest digest = base::sha256(plaintext);
  // 327'780 bytes. In the plaintext that is 100 bytes into the sixth segment; in the encrypted
  // file, where the sixth starts at 11 + 5 * 65'552 = 327'771, it is 9 bytes into it.
  const std::size_t midway = 5 * 65'536 + 100;
  // read_fails_at acts only through PieceReader, so the cases reading from memory can fail only in
  // the writer.
  const struct {
    const char* name;
    bool encrypting, in_memory;
    std::size_t read_fails_at, write_fails_at;
    const char* text;
  } cases[] = {
      {"encrypting, a read", true, false, midway, SIZE_MAX, "storage: file: read failed"},
      {"encrypting, a write", true, false, SIZE_MAX, midway, "storage: file: write failed"},
      {"decrypting, a read", false, false, midway, SIZE_MAX, "storage: file: read failed"},
      {"decrypting, a write", false, false, SIZE_MAX, midway, "storage: file: write failed"},
      {"encrypting from memory, a write", true, true, SIZE_MAX, midway,
       "storage: file: write failed"},
      {"decrypting from memory, a write", false, true, SIZE_MAX, midway,
       "storage: file: write failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes& input = c.encrypting ? plaintext : encrypted;
    PieceReader pieces(input, SIZE_MAX, c.read_fails_at);
    MemoryReader memory(input);
    // One arm is cast to the base class because the two readers are unrelated types and the
    // conditional needs a common one.
    ByteReader& reader = c.in_memory ? static_cast<ByteReader&>(memory) : pieces;
    FailingWriter writer(c.write_fails_at);
    // The two calls return different result types, so the error is taken inside each arm. It is
    // copied because the results are temporaries.
    const E2eError error =
        c.encrypting
            ? encrypt_file(counting_key(), reader, writer).error()
            : decrypt_file(counting_key(), reader, writer, plaintext.size(), digest).error();
    EXPECT_EQ(error.text(), c.text);
  }
}

// The first `visible` bytes of a file still arriving; a read past them gives 0.
class GrowingReader final : public ByteReader {
 public:
  explicit GrowingReader(const Bytes& bytes) : bytes_(bytes) {}
  // Must not go below what was already read: read() subtracts at_ from visible_ without a sign. A
  // value past the end is cut to the file's size.
  void show(std::size_t visible) { visible_ = std::min(visible, bytes_.size()); }
  E2eResult<std::size_t> read(std::span<std::uint8_t> out) override {
    const std::size_t take = std::min(out.size(), visible_ - at_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), take, out.begin());
    at_ += take;
    return take;
  }

 private:
  const Bytes& bytes_;
  std::size_t visible_ = 0, at_ = 0;
};

// A file decrypted as it arrives, in pieces of any size, ends as the whole file does, opened or
// refused with the same error, and no segment's plaintext comes out before the segment is whole
// and a byte after it shows it is not the last.
TEST(EncryptedFile, fed_as_it_arrives_it_ends_as_the_whole_file_does) {
  const std::size_t chunk = 65'552;
  const Bytes plaintext = pattern(10 * 65'536 + 3);  // eleven segments, past those in flight
  const Bytes good = encrypt_with_fixed_prefix(plaintext);
  const FileDigest digest = base::sha256(plaintext);
  FileDigest other_digest = digest;
  other_digest[5] ^= 1;
  Bytes changed = good;
  // Past the header and nine whole segments, so the damage is in the tenth and nine segments come
  // out first.
  changed[11 + 9 * chunk + 100] ^= 0x40;
  Bytes extended = good;
  // The eleventh segment is only 3 bytes and a tag, 19 in all. With more bytes behind it, it is
  // read as a full segment that runs into the added copy, so its check fails and ten segments come
  // out.
  extended.insert(extended.end(), good.begin() + 11, good.begin() + 11 + chunk);
  // Cut after three segments, the third is whole but was not sealed as the last, so only two come
  // out. The digest covers the whole plaintext and can be compared only at the end, so with
  // another digest all eleven have been written before the refusal.
  const struct {
    const char* name;
    Bytes file;
    FileDigest digest;
    std::size_t segments_out;  // handed out before the refusal: those before the damaged one
  } files[] = {
      {"the whole file", good, digest, 11},
      {"cut at a segment boundary", Bytes(good.begin(), good.begin() + 11 + 3 * chunk), digest, 2},
      {"cut inside a tag", Bytes(good.begin(), good.end() - 3), digest, 10},
      {"a changed byte late in it", changed, digest, 9},
      {"a segment more", extended, digest, 10},
      {"the header alone", Bytes(good.begin(), good.begin() + 11), digest, 0},
      {"inside the header", Bytes(good.begin(), good.begin() + 5), digest, 0},
      {"another digest", good, other_digest, 11},
  };
  for (const auto& f : files) {
    // Eleven full segments would be 720'896 bytes, more than the 655'363 there are, hence the min.
    const Bytes segments_out(plaintext.begin(),
                             plaintext.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                     f.segments_out * 65'536, plaintext.size())));
    MemoryReader whole(f.file);
    Bytes expected_out;
    MemoryWriter expected_writer(expected_out);
    // Decrypting the file in one go gives the reference: the stepwise runs below must end with the
    // same output and the same error text.
    const E2eStatus expected =
        decrypt_file(counting_key(), whole, expected_writer, plaintext.size(), f.digest);
    EXPECT_EQ(expected_out, segments_out) << f.name << ", read whole";
    // Pieces of 7 split even the 11-byte header, and those around chunk drift across the segment
    // edges. A piece as large as the file skips the loop, so finish() does all the work.
    for (std::size_t piece :
         {std::size_t{7}, chunk - 1, chunk, chunk + 1, std::size_t{300'000}, f.file.size()}) {
      SCOPED_TRACE(std::string(f.name) + ", pieces of " + std::to_string(piece));
      FileDecryptor decryptor(counting_key(), plaintext.size(), f.digest);
      GrowingReader reader(f.file);
      Bytes out;
      MemoryWriter writer(out);
      E2eStatus done;
      // Stops short of the full size, so the last bytes always reach the decryptor through
      // finish(). An error from take() ends the loop and is kept for the comparison below.
      for (std::size_t visible = piece; visible < f.file.size() && done.ok(); visible += piece) {
        reader.show(visible);
        done = decryptor.take(reader, writer);
        // Counts the segments that are whole and have a byte after them. With 11 + chunk bytes
        // visible it is (chunk - 1) / chunk = 0, and one byte more makes it 1. The test for more
        // than 11 keeps the unsigned subtraction from wrapping.
        const std::size_t followed = visible > 11 ? (visible - 11 - 1) / chunk : 0;
        EXPECT_LE(out.size(), followed * 65'536) << "after " << visible << " bytes";
      }
      if (done.ok()) {
        reader.show(f.file.size());
        done = decryptor.finish(reader, writer);
      }
      ASSERT_EQ(done.ok(), expected.ok());
      EXPECT_EQ(out, segments_out);
      if (expected.ok()) {
        EXPECT_EQ(out, plaintext);
      } else {
        EXPECT_EQ(done.error().text(), expected.error().text());
      }
    }
  }
}

class FileJobsTest : public StateFolderTest {
 protected:
  fs::path at(const char* name) { return folder_ / name; }

  // Encrypts `plaintext` from a file, as the sender does.
  EncryptedFileInfo encrypt(const Bytes& plaintext, const fs::path& to) {
    // Overwrites "plain" on each call. The output `to` must not exist yet, so a test that encrypts
    // twice to one name removes it first.
    write_all(at("plain"), plaintext);
    auto info = encrypt_file_job(to, at("plain"), key_);
    EXPECT_TRUE(info.ok()) << info.error().error.text();
    // A failed EXPECT does not stop the test, so an empty info is returned instead of reading a
    // value that is not there.
    return info.ok() ? info.value() : EncryptedFileInfo{};
  }

  // Each call writes to "out", replacing an earlier copy when it succeeds.
  crypto::Status<FileJobError> decrypt(const fs::path& from, std::uint64_t size,
                                       const FileDigest& digest) {
    return decrypt_file_job(from, at("out"), key_, size, digest);
  }

  // Looks at the folder itself, not inside subfolders.
  bool no_part_files() {
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().extension() == ".part") return false;
    }
    return true;
  }

  FileKey key_ = counting_key();
};

TEST_F(FileJobsTest, a_round_trip_gives_the_plaintext_and_two_encryptions_differ) {
  for (std::size_t size :
       {std::size_t{0}, std::size_t{65'536}, std::size_t{200'000}, std::size_t{2'096'630}}) {
    SCOPED_TRACE(size);
    const Bytes plaintext = pattern(size);
    fs::remove(at("a")), fs::remove(at("b"));
    const EncryptedFileInfo info = encrypt(plaintext, at("a"));
    encrypt(plaintext, at("b"));
    // Key and plaintext are the same, so the difference comes from the nonce prefix, which is
    // chosen anew for each file. AES-GCM needs this: a nonce used twice under one key breaks its
    // protection.
    EXPECT_NE(read_all(at("a")), read_all(at("b")));
    struct stat st;
    ASSERT_EQ(::stat(at("a").c_str(), &st), 0);
    // The mask leaves only the permission bits. 0600 lets the owner alone read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const char* encrypted : {"a", "b"}) {
      // The info of "a" also opens "b", because size and sha256 describe the plaintext, which both
      // share.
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
  // An output that is already there counts as a file failure, not as damage.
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
  // Byte 7 of the second segment, so the first one still decrypts before the damage is found.
  changed[11 + chunk + 7] ^= 0x01;
  Bytes swapped = good;
  // Exchanges the two full segments byte for byte. Each is intact, so only the binding of a
  // segment to its place can reveal the swap.
  std::swap_ranges(swapped.begin() + 11, swapped.begin() + 11 + chunk,
                   swapped.begin() + 11 + chunk);
  Bytes extended = good;
  // The last segment is 100 bytes and a tag. The 20 added bytes turn its 116 into 136, still a
  // single segment, and its tag no longer fits.
  extended.insert(extended.end(), good.begin() + 11, good.begin() + 11 + 20);
  FileDigest other_digest = info.sha256;
  other_digest[0] ^= 1;
  // What is left after the cut decides the text. Fewer than 11 bytes is no header; 15 bytes cannot
  // hold a 16-byte tag and are reported as cut short; a cut at a segment boundary leaves whole
  // segments, and only the failing check of the last one shows it.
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
    // Stands for a copy from an earlier download, which must survive each refused file.
    write_all(at("out"), {9, 9, 9});
    write_all(at("bad"), c.file);
    auto done = decrypt(at("bad"), c.size, c.digest);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().failure, FileJobError::Failure::damaged);
    EXPECT_EQ(done.error().error.text(), std::string("malformed encrypted file: ") + c.detail);
    EXPECT_EQ(read_all(at("out")), (Bytes{9, 9, 9}));
    EXPECT_TRUE(no_part_files());
  }
  // One bit of the key changed. The tag check cannot tell a wrong key from changed bytes, so the
  // text is the same as for damage.
  FileKey wrong = key_;
  wrong[31] ^= 1;
  auto done = decrypt_file_job(at("a"), at("out"), wrong, info.size, info.sha256);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().error.text(), "malformed encrypted file: changed, reordered or cut short");

  // The undamaged file still opens and now replaces the 9, 9, 9 left by the last case.
  ASSERT_TRUE(decrypt(at("a"), info.size, info.sha256).ok());
  EXPECT_EQ(read_all(at("out")), plaintext);
}

// A sender that announces the encrypted size before the encryption ends: the source must hold
// the promised bytes, no more and no fewer.
TEST_F(FileJobsTest, a_source_other_than_the_promised_size_fails_as_changed) {
  // With 65'537 bytes and 65'536 promised, the first segment already fills the promise, so the job
  // has to look past it to find the extra byte.
  const struct {
    const char* name;
    std::size_t size, promised;
    bool ok;
  } cases[] = {
      {"as promised", 200'000, 200'000, true},
      {"as promised, at a segment boundary", 65'536, 65'536, true},
      {"empty, as promised", 0, 0, true},
      {"a byte more", 200'001, 200'000, false},
      {"a byte more past a segment boundary", 65'537, 65'536, false},
      {"a byte fewer", 199'999, 200'000, false},
      {"empty, a segment promised", 0, 65'536, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes plaintext = pattern(c.size);
    write_all(at("plain"), plaintext);
    auto shared = std::make_shared<const crypto::SecretBytes>(plaintext.begin(), plaintext.end());
    // Each case runs from a file and from memory, and both must give the same errors.
    for (const PlaintextSource& source : {PlaintextSource{at("plain")}, PlaintextSource{shared}}) {
      // The job refuses an existing output, and the run before may have left one.
      fs::remove(at("a"));
      EncryptJobWatch watch;
      watch.plaintext_size = c.promised;
      auto info = encrypt_file_job(at("a"), source, key_, watch);
      if (c.ok) {
        ASSERT_TRUE(info.ok()) << info.error().error.text();
        EXPECT_EQ(info.value().encrypted_size, encrypted_file_size(c.promised));
        ASSERT_TRUE(decrypt(at("a"), info.value().size, info.value().sha256).ok());
        EXPECT_EQ(read_all(at("out")), plaintext);
      } else {
        ASSERT_FALSE(info.ok());
        EXPECT_EQ(info.error().failure, FileJobError::Failure::file);
        EXPECT_EQ(info.error().error.text(), "storage: file changed");
      }
    }
  }
}

// What a reader of the output while it is written is told: only bytes already in the file.
TEST_F(FileJobsTest, the_writes_are_told_once_in_the_file_and_a_false_answer_stops_the_job) {
  const Bytes plaintext = pattern(10 * 65'536 + 5);
  write_all(at("plain"), plaintext);
  std::vector<std::uint64_t> told;
  std::vector<std::uint64_t> on_disk;
  EncryptJobWatch watch;
  watch.written = [&](std::uint64_t bytes) {
    told.push_back(bytes);
    // Taken inside the callback, so it records the size of the file at the very moment the job
    // reports its progress.
    on_disk.push_back(fs::file_size(at("a")));
    return true;
  };
  auto info = encrypt_file_job(at("a"), at("plain"), key_, watch);
  ASSERT_TRUE(info.ok()) << info.error().error.text();
  ASSERT_FALSE(told.empty());
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_EQ(told.back(), encrypted_file_size(plaintext.size()));
  EXPECT_EQ(told, on_disk) << "each value told is what the file holds";

  // Stopped after the first segment: the job fails and writes no more.
  fs::remove(at("a"));
  told.clear();
  watch.written = [&](std::uint64_t bytes) {
    told.push_back(bytes);
    // True only while less than 65'536 bytes are written, so the first report at or above that
    // asks the job to stop.
    return bytes < 65'536;
  };
  auto stopped = encrypt_file_job(at("a"), at("plain"), key_, watch);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().error.text(), "storage: stopped");
  ASSERT_FALSE(told.empty());
  // The file is no longer than the last value told, so nothing was written after the false answer.
  EXPECT_EQ(fs::file_size(at("a")), told.back());
  // The whole file would be 655'552 bytes, less than a megabyte, so this holds only if a watched
  // job writes in smaller steps than that.
  EXPECT_LT(told.back(), encrypted_file_size(plaintext.size()));
}

// A download decrypted in steps while it is written: the copy appears only once the last step
// checked it, and a step that finds damage leaves no ".part" file and the earlier copy as it was.
TEST_F(FileJobsTest, a_file_decrypted_while_it_is_written_appears_only_once_checked) {
  const Bytes plaintext = pattern(5 * 65'536 + 17);
  const EncryptedFileInfo info = encrypt(plaintext, at("a"));
  const Bytes encrypted = read_all(at("a"));
  Bytes damaged = encrypted;
  damaged[11 + 65'552 + 3] ^= 1;
  // The cast adds const to the second pointer, since both items of the list need the same type.
  for (const Bytes* file : {&encrypted, static_cast<const Bytes*>(&damaged)}) {
    const bool good = file == &encrypted;
    SCOPED_TRACE(good ? "the file as sent" : "a changed byte in its second segment");
    write_all(at("out"), {9, 9, 9});
    fs::remove(at("down"));
    std::ofstream down(at("down"), std::ios::binary);
    // Started while the input is still empty; the job learns how far it may read from the count
    // given to take().
    auto job = FileDecryptJob::start(at("down"), at("out"), key_, info.size, info.sha256);
    ASSERT_TRUE(job.ok()) << job.error().error.text();
    // Starts out as success, so the loop can run its first step.
    base::Result<void, FileJobError> step;
    for (std::size_t written = 0; written < file->size() && step.ok();) {
      // The file is 327'804 bytes, so the steps end at 100'000, 200'000, 300'000 and 327'804. The
      // damaged second segment ends at 11 + 2 * 65'552 = 131'115 and is whole from the second step
      // on.
      const std::size_t piece = std::min<std::size_t>(100'000, file->size() - written);
      down.write(reinterpret_cast<const char*>(file->data() + written),
                 static_cast<std::streamsize>(piece));
      // The job reads the file on its own, so the stream's buffer has to be written out before
      // take() is told of these bytes.
      down.flush();
      written += piece;
      // The argument is the total written so far, not the size of this piece.
      step = job.value()->take(written);
      EXPECT_EQ(read_all(at("out")), (Bytes{9, 9, 9})) << "not before the last step";
    }
    down.close();
    if (good) {
      ASSERT_TRUE(step.ok()) << step.error().error.text();
      auto finished = job.value()->finish();
      ASSERT_TRUE(finished.ok()) << finished.error().error.text();
      EXPECT_EQ(read_all(at("out")), plaintext);
    } else {
      ASSERT_FALSE(step.ok());
      EXPECT_EQ(step.error().failure, FileJobError::Failure::damaged);
      // Destroys the job without finish(), before the folder is searched for a ".part" file below.
      job.value().reset();
      EXPECT_EQ(read_all(at("out")), (Bytes{9, 9, 9}));
    }
    EXPECT_TRUE(no_part_files());
  }
}

// A file the system cannot read is not a damaged file.
TEST_F(FileJobsTest, a_missing_input_is_a_file_failure) {
  auto done = decrypt(at("missing"), 0, {});
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().failure, FileJobError::Failure::file);
  // rfind from position 0 tests only the start of the text; what follows the prefix is left open.
  EXPECT_EQ(done.error().error.text().rfind("storage: file: ", 0), 0u);
  EXPECT_TRUE(no_part_files());
}

}  // namespace
}  // namespace zelto::chat_e2e
