/*
 * Holds the payload encoding to bytes made elsewhere: by a Python peer script and by a CBOR item
 * written out by hand. Sample payloads are encoded, compared with the peer's bytes, then decoded
 * from those bytes and compared with the original. Another test walks the edges of the padding
 * buckets, and the last feeds payload_decode malformed plaintexts and checks the reason given. The
 * delete sample ties these together: it is in the peer's set, gives the worked size and is the
 * base of the hand-made variants.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "chat-e2e/formats/payload_codec.hpp"
#include "chat-e2e/formats/payload_validate.hpp"

namespace zelto::chat_e2e {
namespace {

using Bytes = std::vector<std::uint8_t>;

Id16 filled16(std::uint8_t byte) {
  Id16 id;
  id.fill(byte);
  return id;
}
Id16 counting16() {
  Id16 id;
  for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<std::uint8_t>(i);
  return id;
}
// The bytes run on from the start given: 0 gives 0 to 31 and 32 gives 32 to 63, so the key and the
// hash of a test file differ and swapping the two fields would show.
Key32 counting32(std::uint8_t from) {
  Key32 key;
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(from + i);
  return key;
}

FileRef file(Id16 upload, std::string name, std::string mime) {
  FileRef f;
  f.upload = upload;
  f.key = counting32(0);
  f.size = 70'000;
  f.sha256 = counting32(32);
  f.name = std::move(name);
  f.mime = std::move(mime);
  return f;
}

Payload payload(std::int64_t at, Body body) {
  return Payload{1, counting16(), at, std::move(body)};
}

// The same payloads the peer script writes, by name.
std::map<std::string, Payload> test_payloads() {
  const Id16 aa = filled16(0xaa), bb = filled16(0xbb);
  FileRef photo = file(aa, "a.jpg", "image/jpeg");
  photo.width = 4000;
  photo.height = 3000;
  FileRef thumb = file(bb, "t.jpg", "image/jpeg");
  thumb.width = 320;
  thumb.height = 240;
  // The thumbnail is copied here, so its width and height have to be set before.
  photo.thumb = std::make_shared<FileRef>(thumb);
  FileRef voice = file(bb, "v.m4a", "audio/mp4");
  // Past 4'294'967'295, so a duration kept in 32 bits would not survive the round trip.
  voice.duration_ms = 5'000'000'000;
  voice.waveform = Bytes{0, 255, 7};
  // The times step through the widths of a CBOR integer: 24 is the first value to need a byte
  // after the head, 256 needs two, 65'536 four and 4'294'967'296 eight, while -5 takes the
  // negative type. The first mention counts characters, not bytes: five Arabic letters and a blank
  // put @dana at 6, though it starts at byte 11.
  return {
      {"delete", payload(1'700'000'000'000, DeleteBody{aa})},
      {"text", payload(-5, TextBody{"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 @dana",
                                    aa,
                                    {Mention{bb, 6, 5}, Mention{aa, 0, 1}}})},
      {"files", payload(1, FilesBody{{photo, voice}, "two", bb, false})},
      {"edit", payload(24, EditBody{aa, "fixed"})},
      {"react", payload(256, ReactBody{aa, "\xf0\x9f\x91\x8d", false})},
      {"poll",
       payload(65'536, PollBody{"Lunch?", {"Yes", "No", "\xd9\x86\xd8\xb9\xd9\x85"}, true})},
      {"vote", payload(4'294'967'296, VoteBody{aa, {0, 2, 11}})},
      {"link_preview",
       payload(7, LinkPreviewBody{aa, "https://example.org/a", "A page", std::nullopt, "Example",
                                  Bytes{0xff, 0xd8, 0xff, 0xe0}, 1024, 300})},
  };
}

Bytes encode(const Payload& p) {
  CborWriter writer;
  payload_encode(p, writer);
  return Bytes(writer.out().begin(), writer.out().end());
}

Bytes from_hex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Builds the padding apart from the code under test: 72 bytes padded to 256 get 0x80 at index 72
// and zeros from 73 on. The size must exceed the encoding's, or the resize cuts off the marker.
Bytes padded(Bytes encoding, std::size_t size) {
  encoding.push_back(0x80);
  encoding.resize(size, 0x00);
  return encoding;
}

std::map<std::string, Bytes> peer_encodings() {
  std::map<std::string, Bytes> out;
  // popen starts a shell, so it can succeed where Python or the script fails; the map then comes
  // back short or empty, which the caller notices by its size.
  FILE* peer = popen("/usr/bin/python3 " ZELTO_PAYLOAD_PEER, "r");
  if (!peer) return out;
  char name[64];
  // Static to keep 200'000 bytes off the stack. The scan widths are one below the buffer sizes to
  // leave room for the closing zero.
  static char hex[200'000];
  while (std::fscanf(peer, "%63s %199999s", name, hex) == 2) out[name] = from_hex(hex);
  pclose(peer);
  return out;
}

TEST(Payload, encodes_as_an_independent_writer_does_and_reads_its_bytes_back) {
  const auto peer = peer_encodings();
  const auto payloads = test_payloads();
  ASSERT_EQ(peer.size(), payloads.size()) << "the peer script did not run (python3-cbor2?)";
  for (const auto& [name, p] : payloads) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(peer.contains(name));
    EXPECT_EQ(encode(p), peer.at(name));
    // Starts from the peer's bytes, so decoding is tested apart from our encoder. The flag is
    // false even for the link preview, which therefore decodes from a smaller bucket than the flag
    // would give it.
    auto plaintext = payload_pad_encoding(
        crypto::SecretBytes(peer.at(name).begin(), peer.at(name).end()), false);
    ASSERT_TRUE(plaintext.ok());
    auto decoded = payload_decode(plaintext.value());
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    // The decoded thumbnail is another object than the original's, so this equality has to compare
    // what the pointers hold.
    EXPECT_EQ(decoded.value(), p);
  }
  // The worked delete example: 72 bytes, padded to 256.
  const Bytes encoded = encode(payloads.at("delete"));
  // 1 for the map head, 3 for v, 20 for id, 12 for at, 2 for the key b and 34 for the body, which
  // is its head 1, t 9 and target 24.
  EXPECT_EQ(encoded.size(), 72u);
  auto plaintext = payload_pad(payloads.at("delete"));
  ASSERT_TRUE(plaintext.ok());
  EXPECT_EQ(Bytes(plaintext.value().begin(), plaintext.value().end()), padded(encoded, 256));
}

TEST(Payload, pads_to_the_smallest_bucket_above_the_encoding) {
  // One marker byte is added to the encoding, so 255 bytes just fill 256 while 256 bytes go on to
  // 512, and 65'536 have no bucket left. Above 16'384 the buckets rise by 16'384 instead of
  // doubling, hence 49'152. A link preview starts at 32'768 however short it is.
  const struct {
    std::size_t encoded;
    bool link_preview;
    std::size_t bucket;  // 0: too large
  } cases[] = {{0, false, 256},         {72, false, 256},        {255, false, 256},
               {256, false, 512},       {16'383, false, 16'384}, {16'384, false, 32'768},
               {49'151, false, 49'152}, {65'535, false, 65'536}, {65'536, false, 0},
               {300, true, 32'768},     {40'000, true, 49'152},  {70'000, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoded);
    auto plaintext = payload_pad_encoding(crypto::SecretBytes(c.encoded, 0x5a), c.link_preview);
    if (c.bucket == 0) {
      ASSERT_FALSE(plaintext.ok());
      EXPECT_EQ(plaintext.error().text(), "malformed payload: too large");
      continue;
    }
    ASSERT_TRUE(plaintext.ok());
    ASSERT_EQ(plaintext.value().size(), c.bucket);
    EXPECT_EQ(plaintext.value()[c.encoded], 0x80);
    // At 255 bytes the marker is the last byte, and this range is empty and passes.
    EXPECT_TRUE(std::all_of(plaintext.value().begin() + static_cast<std::ptrdiff_t>(c.encoded) + 1,
                            plaintext.value().end(), [](std::uint8_t b) { return b == 0; }));
  }
}

// The delete example written by hand, so each case can depart from the canonical form in one way.
struct DeleteWriter {
  // Writes the 1 as 0x18 0x01, the same value in a longer form than CBOR needs.
  bool long_v = false;
  bool id_first = false;
  bool extra_key = false;
  bool t_last = false;
  std::size_t id_size = 16;

  Bytes write() const {
    // The head counts the extra key, 0xa5 for five pairs, so the item stays well formed and the
    // key itself is the one departure.
    Bytes out = {static_cast<std::uint8_t>(0xa4 + extra_key)};
    auto text = [&](std::string_view s) {
      out.push_back(static_cast<std::uint8_t>(0x60 + s.size()));
      out.insert(out.end(), s.begin(), s.end());
    };
    auto v = [&] {
      text("v");
      if (long_v) out.push_back(0x18);
      out.push_back(0x01);
    };
    auto id = [&] {
      text("id");
      // The length sits in the head byte, which CBOR allows up to 23, so id_size must not go above
      // that.
      out.push_back(static_cast<std::uint8_t>(0x40 + id_size));
      for (std::size_t i = 0; i < id_size; ++i) out.push_back(static_cast<std::uint8_t>(i));
    };
    if (id_first) {
      id();
      v();
    } else {
      v();
      id();
    }
    text("at");
    // 0x18bcfe56800 is 1'700'000'000'000, the time of the delete sample.
    out.insert(out.end(), {0x1b, 0x00, 0x00, 0x01, 0x8b, 0xcf, 0xe5, 0x68, 0x00});
    if (extra_key) {
      text("x");
      out.push_back(0x00);
    }
    text("b");
    out.push_back(0xa2);
    auto t = [&] {
      text("t");
      text("delete");
    };
    if (!t_last) t();
    text("target");
    out.push_back(0x50);
    out.insert(out.end(), 16, 0xaa);
    if (t_last) t();
    return out;
  }
};

TEST(Payload, a_plaintext_that_is_not_the_writers_own_is_refused) {
  // With no departure the hand-written form equals the encoder's, so a refusal of a variant below
  // comes from its one change.
  ASSERT_EQ(DeleteWriter{}.write(), encode(test_payloads().at("delete")));
  Bytes bad_marker(256, 0x00);
  bad_marker[71] = 0x01;
  Bytes byte_after_item = DeleteWriter{}.write();
  byte_after_item.push_back(0x00);
  // A text body with its empty mentions written out: {"t": "text", "text": "hi", "mentions": []}
  Bytes empty_mentions = encode(payload(0, TextBody{"hi", std::nullopt, {}}));
  // The body is the last 16 bytes: head 1, t and its value 2 + 5, text and its value 5 + 3. As it
  // ends the item, a pair appended at the end falls inside it once its head counts three.
  const std::size_t body_head = empty_mentions.size() - 16;
  ASSERT_EQ(empty_mentions[body_head], 0xa2);
  empty_mentions[body_head] = 0xa3;
  empty_mentions.insert(empty_mentions.end(), {0x68, 'm', 'e', 'n', 't', 'i', 'o', 'n', 's', 0x80});
  const struct {
    const char* name;
    Bytes plaintext;
    const char* detail;
  } cases[] = {
      {"0 bytes", {}, "not padded to a bucket"},
      {"255 bytes", Bytes(255, 0x80), "not padded to a bucket"},
      {"257 bytes", Bytes(257, 0x80), "not padded to a bucket"},
      {"384 bytes", Bytes(384, 0x80), "not padded to a bucket"},
      {"24576 bytes", Bytes(24'576, 0x80), "not padded to a bucket"},
      {"65537 bytes", Bytes(65'537, 0x80), "not padded to a bucket"},
      {"all zeros", Bytes(256, 0x00), "all zeros"},
      {"bad marker", bad_marker, "bad padding"},
      {"empty encoding", padded({}, 256), "end of input"},
      {"v in two bytes", padded(DeleteWriter{.long_v = true}.write(), 256),
       "not in canonical form"},
      {"id before v", padded(DeleteWriter{.id_first = true}.write(), 256), "not in canonical form"},
      {"an extra key", padded(DeleteWriter{.extra_key = true}.write(), 256),
       "not in canonical form"},
      {"t after target", padded(DeleteWriter{.t_last = true}.write(), 256),
       "not in canonical form"},
      {"a byte after the item", padded(byte_after_item, 256), "not in canonical form"},
      {"empty mentions written", padded(empty_mentions, 256), "not in canonical form"},
      {"a 15-byte id", padded(DeleteWriter{.id_size = 15}.write(), 256), "want 16 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = payload_decode(c.plaintext);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().text(), std::string("malformed payload: ") + c.detail);
  }
}

}  // namespace
}  // namespace zelto::chat_e2e
