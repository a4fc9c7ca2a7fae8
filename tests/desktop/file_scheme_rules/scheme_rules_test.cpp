/*
 * Table-driven checks of the rules for answering a local-file request: reading the path, choosing
 * the byte range, building the answer, and deciding which origin and status go with it. Each test
 * calls the rule functions directly with plain values, so no web view or server takes part. The
 * tests share only constants and the two header helpers, and can run in any order. Inside the
 * loops a trace or a message names the row, because a failed check would otherwise point at the
 * same line for every row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/file_scheme_rules/byte_range.hpp"
#include "desktop/file_scheme_rules/file_access.hpp"
#include "desktop/file_scheme_rules/file_answer.hpp"
#include "desktop/file_scheme_rules/file_target.hpp"

namespace zelto::desktop {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The rows that spell this id in capitals without dashes, in braces or as a URN must all parse to
// the same value as this text.
const std::string id = "0123abcd-0123-4567-89ab-0123456789ab";

TEST(FilesParseTarget, reads_kind_id_and_index_from_the_path) {
  struct Case {
    std::string path;
    std::optional<std::string> kind;  // none: the path does not read
    // Rows that leave this out expect 0, which is also what a path without a number suffix must
    // give.
    std::uint64_t index = 0;
  };
  // The path is percent-decoded before it is split, so "%2F" works as the separator, and a missing
  // or doubled leading slash makes no difference. What follows the dot must be a whole decimal
  // number, with a plus sign allowed: ".+7" gives 7, while ".png", "." and ".-1" void the entire
  // path. Twenty nines do not fit in 64 bits and void it too, rather than being cut down to some
  // smaller index.
  const std::vector<Case> cases = {
      {"/a/" + id, "a"},
      {"/a%2F" + id, "a"},
      {"//a/" + id, "a"},
      {"a/" + id, "a"},
      {"/a/0123ABCD0123456789AB0123456789AB", "a"},
      {"/a/{" + id + "}", "a"},
      {"/a/urn:uuid:" + id, "a"},
      {"/p/" + id, "p", 0},
      {"/p/" + id + ".2", "p", 2},
      {"/p/" + id + ".+7", "p", 7},
      {"/ab/" + id, "ab"},  // the kind is refused later, after the id
      {"/a" + id, std::nullopt},
      {"/a/" + id + ".png", std::nullopt},
      {"/p/" + id + ".x", std::nullopt},
      {"/p/" + id + ".", std::nullopt},
      {"/p/" + id + ".-1", std::nullopt},
      {"/p/" + id + ".99999999999999999999", std::nullopt},
      {"/a/" + id + "/", std::nullopt},
      {"", std::nullopt},
      {"/", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto target = files_parse_target(c.path);
    // An ASSERT, since the reads below would dereference an empty optional if the two sides
    // disagreed.
    ASSERT_EQ(target.has_value(), c.kind.has_value());
    if (!target) continue;
    EXPECT_EQ(target->kind, *c.kind);
    EXPECT_EQ(target->id, *core::Uuid::parse(id));
    EXPECT_EQ(target->index, c.index);
  }
}

TEST(FilesKindOf, serves_one_letter_of_the_known_kinds) {
  for (std::string letter : {"s", "p", "v", "a", "t", "g", "l", "k", "j", "w", "J", "W"}) {
    // The enum's values are the letters themselves, so the cast yields the expected kind without a
    // second table to maintain.
    EXPECT_EQ(files_kind_of(letter), static_cast<FileKind>(letter[0])) << letter;
  }
  // Length and case both count: "ab" begins with a known letter and is still refused, and "A" is
  // no kind although "a" is. Small and capital "j" and "w", however, are four separate kinds.
  for (std::string text : {"x", "ab", "", "A", "S", "K"}) {
    EXPECT_EQ(files_kind_of(text), std::nullopt) << text;
  }
}

TEST(FilesRangeParse, gives_one_satisfiable_range_or_none_or_invalid) {
  using R = RangeOutcome;
  struct Case {
    // No value means the request had no Range header, which must give NoRange. A header that is
    // present but cannot be used gives InvalidRange instead.
    std::optional<std::string> header;
    std::uint64_t size;
    R outcome;
  };
  // Both ends of a range are inclusive, so a file of 5 bytes spans 0 to 4. "bytes=-2" asks for the
  // last two bytes, 5 - 2 = 3 up to 4, and "bytes=-10" shrinks to the whole file. An end past the
  // file is cut to 4, but an end too large for 64 bits is invalid. An empty file has no
  // satisfiable range, so even "bytes=0-" fails there.
  const std::vector<Case> cases = {
      {std::nullopt, 5, NoRange{}},
      {"bytes=0-", 5, ByteRange{0, 4}},
      {"bytes=2-2", 5, ByteRange{2, 2}},
      {"bytes=0-999999", 5, ByteRange{0, 4}},
      {"bytes=-2", 5, ByteRange{3, 4}},
      {"bytes=-10", 5, ByteRange{0, 4}},
      {"bytes=+1-+3", 5, ByteRange{1, 3}},
      {"  bytes= +1 - +3  ", 5, ByteRange{1, 3}},
      {"bytes=0001-0002", 5, ByteRange{1, 2}},
      {"bytes=-0", 5, InvalidRange{}},
      {"bytes=-", 5, InvalidRange{}},
      {"bytes=5-", 5, InvalidRange{}},
      {"bytes=7-9", 5, InvalidRange{}},
      {"bytes=3-1", 5, InvalidRange{}},
      {"bytes=0-1,3-4", 5, InvalidRange{}},
      {"Bytes=0-1", 5, InvalidRange{}},
      {"items=0-1", 5, InvalidRange{}},
      {"bytes=a-1", 5, InvalidRange{}},
      {"bytes=+-1", 5, InvalidRange{}},
      {"bytes=0-+", 5, InvalidRange{}},
      {"bytes=1", 5, InvalidRange{}},
      {"bytes=999999999999999999999-", 5, InvalidRange{}},
      {"bytes=0-999999999999999999999", 5, InvalidRange{}},
      {"bytes=0-", 0, InvalidRange{}},
      {"bytes=-1", 0, InvalidRange{}},
  };
  for (const Case& c : cases) {
    // The size belongs in the trace because "bytes=0-" appears twice, once for 5 bytes and once
    // for 0.
    SCOPED_TRACE(c.header.value_or("(none)") + " of " + std::to_string(c.size));
    EXPECT_EQ(files_range_parse(c.header, c.size), c.outcome);
  }
}

TEST(FilesParseDecimal, tells_a_bad_digit_from_an_overflow) {
  // The largest 64-bit value must still parse; the next line adds one to it and must report
  // overflow instead of wrapping to 0.
  EXPECT_EQ(*files_parse_decimal("18446744073709551615"), 18446744073709551615ULL);
  EXPECT_EQ(files_parse_decimal("18446744073709551616").error(), DecimalError::overflow);
  // A sign without digits is a bad digit, and so is any minus, as the result is unsigned.
  EXPECT_EQ(files_parse_decimal("+").error(), DecimalError::invalid_digit);
  EXPECT_EQ(files_parse_decimal("-").error(), DecimalError::invalid_digit);
  EXPECT_EQ(files_parse_decimal("-3").error(), DecimalError::invalid_digit);
  EXPECT_EQ(files_parse_decimal("++3").error(), DecimalError::invalid_digit);
}

// The tests compare header lists as vectors, so the order here is part of what is checked.
Headers fixed_headers(const std::string& type) {
  return {{"Content-Type", type},
          {"X-Content-Type-Options", "nosniff"},
          {"Cache-Control", "no-store"},
          {"Accept-Ranges", "bytes"},
          {"Content-Security-Policy", "sandbox; default-src 'none'"}};
}

// Takes the first list by value and appends to that copy, so calls can be nested and the shared
// lists stay unchanged.
Headers with(Headers first, const Headers& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

TEST(FilesAnswers, carry_status_headers_in_order_and_the_asked_bytes) {
  auto bytes = std::make_shared<const std::string>("0123456789");
  const std::optional<std::string> page = "qz://localhost";
  // Expected in front of the fixed headers when an origin is passed, and absent when it is not.
  const Headers cross = {{"Access-Control-Allow-Origin", "qz://localhost"}, {"Vary", "Origin"}};
  struct Case {
    std::string name;
    FileAnswer answer;
    std::uint16_t status;
    Headers headers;
    std::string body;
  };
  // The range {2, 4} covers 4 - 2 + 1 = 3 bytes, "234". A chunk's last position comes from its
  // start and length: 4194304 + 3 - 1 = 4194306. For an empty chunk that sum would fall before the
  // start, so the start is repeated and the length is 0. A type with a newline or a non-ASCII byte
  // cannot be sent as a header and turns the answer into a bare 500, without even the origin
  // headers; a tab is accepted.
  const std::vector<Case> cases = {
      {"whole", files_answer_whole(bytes, "image/png", std::nullopt), 200,
       with(fixed_headers("image/png"), {{"Content-Length", "10"}}), "0123456789"},
      {"whole to the page", files_answer_whole(bytes, "audio/mp4", page), 200,
       with(with(cross, fixed_headers("audio/mp4")), {{"Content-Length", "10"}}), "0123456789"},
      {"partial", files_answer_partial(bytes, {2, 4}, "image/png; charset=x", std::nullopt), 206,
       with(fixed_headers("image/png; charset=x"),
            {{"Content-Range", "bytes 2-4/10"}, {"Content-Length", "3"}}),
       "234"},
      {"chunk", files_answer_chunk("abc", 4'194'304, 300'000'000, "video/mp4", page), 206,
       with(with(cross, fixed_headers("video/mp4")),
            {{"Content-Range", "bytes 4194304-4194306/300000000"}, {"Content-Length", "3"}}),
       "abc"},
      {"empty chunk", files_answer_chunk("", 7, 7, "video/mp4", std::nullopt), 206,
       with(fixed_headers("video/mp4"),
            {{"Content-Range", "bytes 7-7/7"}, {"Content-Length", "0"}}),
       ""},
      {"unsatisfiable", files_answer_unsatisfiable(0), 416, {{"Content-Range", "bytes */0"}}, ""},
      {"type that is no header value", files_answer_whole(bytes, "image/png\n", page), 500, {}, ""},
      {"type outside ASCII", files_answer_whole(bytes, "image/p\xc3\xa4ng", page), 500, {}, ""},
      {"tab in the type", files_answer_whole(bytes, "image/png;\tq=1", std::nullopt), 200,
       with(fixed_headers("image/png;\tq=1"), {{"Content-Length", "10"}}), "0123456789"},
      {"empty", files_empty_response(405), 405, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.answer.status, c.status);
    EXPECT_EQ(c.answer.headers, c.headers);
    EXPECT_EQ(c.answer.body.view(), c.body);
  }
}

TEST(FilesStreamLength, covers_at_most_four_mebibytes) {
  // The arguments are the first and last position, both inclusive: 5,000,000 - 4,194,304 + 1 =
  // 805,697. In the last row that same sum would wrap to 0 in 64 bits, yet the full cap is
  // expected.
  EXPECT_EQ(files_stream_length(0, 9'999'999), 4'194'304u);
  EXPECT_EQ(files_stream_length(4'194'304, 5'000'000), 805'697u);
  EXPECT_EQ(files_stream_length(7, 7), 1u);
  EXPECT_EQ(files_stream_length(0, 18446744073709551615ULL), 4'194'304u);
}

TEST(FilesOriginAllowed, accepts_the_page_origin_exactly) {
  EXPECT_EQ(files_origin_allowed("qz://localhost"), "qz://localhost");
  // Near misses: a trailing slash, other capitals, other schemes, and a host that merely starts
  // with the page's. "null" is what a browser sends for an opaque origin, such as that of a
  // sandboxed frame.
  for (std::string other : {"qz://localhost/", "QZ://localhost", "http://localhost",
                            "https://localhost", "qz://localhost.evil", "null", ""}) {
    EXPECT_EQ(files_origin_allowed(other), std::nullopt) << other;
  }
  EXPECT_EQ(files_origin_allowed(std::nullopt), std::nullopt);
}

TEST(FilesMemoryOrigin, keeps_the_origin_for_media_and_staged_pictures_only) {
  struct Case {
    FileKind kind;
    std::string type;
    bool kept;
  };
  // Audio, video and Ogg types keep the origin, while pictures keep it only when staged, and SVG
  // not even then. JSON counts only for the two Lottie kinds, and the frames type only for the two
  // frames kinds. The type is matched by case, so "Audio/mp4" does not count.
  const std::vector<Case> cases = {
      {FileKind::attachment, "audio/mp4", true},
      {FileKind::attachment, "audio/x-wav", true},
      {FileKind::attachment, "video/mp4", true},
      {FileKind::pending, "video/webm", true},
      {FileKind::thumbnail, "application/ogg", true},
      {FileKind::attachment, "image/png", false},
      {FileKind::staged, "image/png", true},
      {FileKind::staged, "image/gif", true},
      {FileKind::pending, "image/jpeg", false},
      {FileKind::staged, "image/svg+xml", false},
      {FileKind::attachment, "application/x-tgsticker", false},
      {FileKind::attachment, "Audio/mp4", false},
      {FileKind::sticker_lottie, "application/json", true},
      {FileKind::attachment_lottie, "application/json", true},
      {FileKind::attachment, "application/json", false},
      {FileKind::sticker_frames, "application/x-sticker-frames", true},
      {FileKind::attachment_frames, "application/x-sticker-frames", true},
      {FileKind::sticker_lottie, "application/x-sticker-frames", false},
      {FileKind::sticker, "image/png", false},
      {FileKind::sticker, "video/webm", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.kind)) + " " + c.type);
    auto kept = files_memory_origin(c.kind, c.type, "qz://localhost");
    EXPECT_EQ(kept.has_value(), c.kept);
    // Without an incoming origin there is nothing to keep, whatever the kind and type.
    EXPECT_EQ(files_memory_origin(c.kind, c.type, std::nullopt), std::nullopt);
  }
}

TEST(FilesStatusForCode, maps_each_code_for_videos_and_the_other_kinds) {
  struct Case {
    std::string code;
    std::uint16_t other;
    std::uint16_t video;
  };
  // Videos differ in three rows: a blocked file and a missing alpha channel become 404, and a file
  // that is not cached becomes 409. Codes without a status of their own, such as
  // "network.offline", end as 404.
  const std::vector<Case> cases = {
      {"file.blocked", 403, 404},       {"file.not_ready", 409, 409},
      {"file.not_cached", 404, 409},    {"file.not_inline", 415, 415},
      {"sticker.no_alpha", 415, 404},   {"file.not_found", 404, 404},
      {"client.wrong_state", 404, 404}, {"network.offline", 404, 404},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files_status_for_code(c.code, FileKind::attachment), c.other) << c.code;
    EXPECT_EQ(files_status_for_code(c.code, FileKind::thumbnail), c.other) << c.code;
    EXPECT_EQ(files_status_for_code(c.code, FileKind::video), c.video) << c.code;
  }
}

}  // namespace
}  // namespace zelto::desktop
