// The wire codec: the published length headers both ways, and a structure read and written by
// its field list, whose malformed inputs must each give their error, never a value or a crash.

#include <gtest/gtest.h>

#include <optional>

#include "chat-e2e/mls/wire/wire_fields.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::from_hex;
using test::to_hex;

TEST(WireCodec, reads_and_writes_every_published_length_header) {
  const auto cases = test::testdata_json("mls/deserialization.json");
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    const auto header = c.at("vlbytes_header").get<std::string>();
    const auto length = c.at("length").get<std::size_t>();
    SCOPED_TRACE(header);
    const Bytes encoded = from_hex(header);
    WireReader reader(encoded);
    EXPECT_EQ(reader.length_header(), length);
    EXPECT_TRUE(reader.finish().ok());
    WireWriter writer;
    writer.length_header(length);
    EXPECT_EQ(to_hex(writer.bytes()), header);
  }
}

// A small structure in the shapes RFC 9420 uses: struct { uint16 kind (1 or 2);
// opaque name<V>; optional<uint32> count; uint64 stamps<V>; }.
struct Sample {
  std::uint16_t kind = 0;
  Bytes name;
  std::optional<std::uint32_t> count;
  std::vector<std::uint64_t> stamps;
};

// Its one list of fields drives both ways.
template <class S>  // Sample, or const Sample for writing
auto sample_fields(S& s) {
  return wire_fields(one_of(s.kind, "kind", std::uint16_t{1}, std::uint16_t{2}), opaque(s.name),
                     optional_of(
                         s.count, [](WireWriter& w, std::uint32_t count) { w.u32(count); },
                         [](WireReader& r) { return r.u32(); }),
                     integers(s.stamps));
}

Bytes write_sample(const Sample& sample) {
  WireWriter writer;
  write_fields(writer, sample_fields(sample));
  return writer.finish().value();
}

Result<Sample> read_sample(crypto::BytesView input) {
  WireReader reader(input);
  Sample sample;
  read_fields(reader, sample_fields(sample));
  ZELTO_TRY_VOID(reader.finish());
  return sample;
}

TEST(WireCodec, round_trips_a_structure) {
  const Sample sample{2, Bytes(70, 0xab), 77, {1, 0xffffffffffffffff}};
  const Bytes encoded = write_sample(sample);
  // kind, a two-byte header for 70 bytes, the presence byte and count, 16 bytes of stamps.
  EXPECT_EQ(to_hex(Bytes(encoded.begin(), encoded.begin() + 4)), "00024046");
  auto decoded = read_sample(encoded);
  ASSERT_TRUE(decoded.ok()) << decoded.error().text;
  EXPECT_EQ(decoded.value().kind, 2);
  EXPECT_EQ(decoded.value().name, sample.name);
  EXPECT_EQ(decoded.value().count, 77u);
  EXPECT_EQ(decoded.value().stamps, sample.stamps);
  const Sample empty{1, {}, std::nullopt, {}};
  EXPECT_EQ(to_hex(write_sample(empty)), "0001000000");
}

TEST(WireCodec, refuses_malformed_input_with_its_error) {
  struct Case {
    const char* name;
    const char* hex;
    ErrorCode code;
  };
  const Case cases[] = {
      {"empty input", "", ErrorCode::truncated},
      {"cut inside the kind", "00", ErrorCode::truncated},
      {"unknown kind", "0003000000", ErrorCode::unknown_value},
      {"name longer than the input", "000105abcd", ErrorCode::truncated},
      {"one-byte length in two bytes",
       "0001400100"
       "00",
       ErrorCode::non_minimal_length},
      {"two-byte length in four bytes", "000180000001ab0000", ErrorCode::non_minimal_length},
      {"reserved length prefix 11", "0001c0000000", ErrorCode::unknown_value},
      {"presence byte 2", "0001000200", ErrorCode::unknown_value},
      {"count cut short", "000100010000", ErrorCode::truncated},
      {"stamps not a whole number of items", "000100000401020304", ErrorCode::truncated},
      {"a trailing byte", "000100000000", ErrorCode::leftover_bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = read_sample(from_hex(c.hex));
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().code, c.code);
  }
}

TEST(WireCodec, every_truncation_and_bit_flip_is_an_error_or_a_valid_reading) {
  const Bytes encoded = write_sample({2, Bytes(70, 0x11), 5, {9, 10, 11}});
  for (std::size_t cut = 0; cut < encoded.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(read_sample(crypto::BytesView(encoded).first(cut)).ok());
  }
  // A flipped bit may still leave a valid structure (a changed name byte); whatever it gives,
  // a success must encode back to the very input: nothing is read loosely.
  for (std::size_t bit = 0; bit < 8 * encoded.size(); ++bit) {
    Bytes flipped = encoded;
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    auto decoded = read_sample(flipped);
    if (decoded.ok()) {
      EXPECT_EQ(to_hex(write_sample(decoded.value())), to_hex(flipped)) << bit;
    }
  }
}

// A list written in place is the list's bytes behind their header, as if written apart: at each
// header size and its edges, and nested in another list.
TEST(WireCodec, a_list_written_in_place_is_its_items_behind_their_header) {
  const auto written_apart = [](const Bytes& items) {
    WireWriter writer;
    writer.vector(items);
    return writer.finish().value();
  };
  for (const std::size_t length : {0, 1, 63, 64, 65, 16383, 16384, 70000}) {
    SCOPED_TRACE(length);
    Bytes items(length);
    for (std::size_t i = 0; i < length; ++i) items[i] = static_cast<std::uint8_t>(i * 7 + 1);
    WireWriter writer;
    writer.u8(0xee);
    writer.vector_of([&](WireWriter& inner) {
      for (std::size_t i = 0; i < length; ++i) inner.u8(items[i]);
    });
    writer.u8(0xff);
    Bytes expected{0xee};
    const Bytes apart = written_apart(items);
    expected.insert(expected.end(), apart.begin(), apart.end());
    expected.push_back(0xff);
    EXPECT_EQ(to_hex(writer.finish().value()), to_hex(expected));

    // The same list as the second item of an outer list, after a short vector.
    WireWriter nested;
    nested.vector_of([&](WireWriter& outer) {
      outer.vector(Bytes{1, 2, 3});
      outer.vector_of([&](WireWriter& inner) {
        for (std::size_t i = 0; i < length; ++i) inner.u8(items[i]);
      });
    });
    Bytes outer_items{3, 1, 2, 3};
    outer_items.insert(outer_items.end(), apart.begin(), apart.end());
    EXPECT_EQ(to_hex(nested.finish().value()), to_hex(written_apart(outer_items)));
  }
}

TEST(WireCodec, a_vector_past_the_header_range_fails_the_encoding) {
  WireWriter writer;
  writer.length_header(max_vector_bytes + 1);
  EXPECT_EQ(writer.finish().error().code, ErrorCode::too_long);
}

}  // namespace
}  // namespace zelto::mls
