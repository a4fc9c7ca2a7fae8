// Attachment: presence rules, the two value sets, the writer's exact bytes and round trips.

#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "core/json/json_writer.hpp"
#include "core/records/attachment.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using records_test::Edit;
using records_test::JsonObject;
using records_test::reads;

// Pins how an Attachment is read from JSON and written back. Most cases take minimal_attachment,
// which holds just the required keys, and set, drop or repeat one key before reading it. The full
// record is one fixed text that serves both as reader input and as the writer's expected output,
// so key order, null handling and number format are checked byte for byte. The last test reads
// into a record that already holds values.
constexpr std::string_view attachment_id = "0f8e4a2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b";

// Each of these six keys is required, and dropping any one must make the read fail. Values are raw
// JSON text: strings carry escaped quotes and numbers have none.
const JsonObject minimal_attachment{
    {"id", "\"0f8e4a2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b\""},
    {"kind", "\"file\""},
    {"filename", "\"report.pdf\""},
    {"size_bytes", "1048576"},
    {"status", "\"ready\""},
    {"created_at", "\"2024-05-01T12:00:00Z\""},
};

// This text is compared byte for byte with the writer's output, so it must hold all fifteen keys
// in the writer's order with no spaces. Each optional key has a value here and both flags are
// true, which makes it differ from the minimal record in every key that may be left out.
constexpr std::string_view full_attachment_json =
    R"({"id":"0f8e4a2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b","kind":"voice","filename":"note.m4a",)"
    R"("content_type":"audio/mp4","size_bytes":20480,"duration_ms":3500,"status":"rejected",)"
    R"("encrypted":true,"rejected_reason":"not_audio","sha256":"9f86d081884c7d65",)"
    R"("width":640,"height":-1,"has_thumb":true,"preview":"/9j/4AAQ",)"
    R"("created_at":"2024-05-01T12:00:00Z"})";

TEST(AttachmentRecord, minimal_record_takes_defaults_and_nones) {
  auto a = json::read_document<Attachment>(minimal_attachment.text());
  ASSERT_TRUE(a.ok()) << a.error().message;
  EXPECT_EQ(a->id, *Uuid::parse(attachment_id));
  EXPECT_EQ(a->kind, AttachmentKind::file);
  EXPECT_EQ(a->filename, "report.pdf");
  EXPECT_EQ(a->size_bytes, 1048576);
  EXPECT_EQ(a->status, AttachmentStatus::ready);
  EXPECT_EQ(a->created_at, "2024-05-01T12:00:00Z");
  // Absent flags read as false, while the absent optional fields below read as nullopt, so a
  // caller can tell "not sent" from a value only for the latter.
  EXPECT_FALSE(a->encrypted);
  EXPECT_FALSE(a->has_thumb);
  EXPECT_EQ(a->content_type, std::nullopt);
  EXPECT_EQ(a->duration_ms, std::nullopt);
  EXPECT_EQ(a->rejected_reason, std::nullopt);
  EXPECT_EQ(a->sha256, std::nullopt);
  EXPECT_EQ(a->width, std::nullopt);
  EXPECT_EQ(a->height, std::nullopt);
  EXPECT_EQ(a->preview, std::nullopt);
}

TEST(AttachmentRecord, presence_types_and_ranges) {
  // Each row names a key, its raw JSON value or nullopt to leave the key out, and whether the read
  // must succeed. Integers must be written as plain digits, so 1e3 is refused although it equals
  // 1000. Limits are tested on both sides: size_bytes takes 9223372036854775807 (2^63 - 1) but not
  // one more, and width stops at 2147483647 (2^31 - 1). Negative sizes pass because only the
  // type's range is checked.
  const Edit cases[] = {
      // required: missing or null fails
      {"id", std::nullopt, false},
      {"id", "null", false},
      {"kind", std::nullopt, false},
      {"filename", std::nullopt, false},
      {"filename", "null", false},
      {"size_bytes", std::nullopt, false},
      {"status", std::nullopt, false},
      {"status", "null", false},
      {"created_at", std::nullopt, false},
      {"created_at", "null", false},
      // defaulted: null fails
      {"encrypted", "null", false},
      {"has_thumb", "null", false},
      {"encrypted", "true", true},
      {"has_thumb", "1", false},
      // optional: null reads as none, a wrong type fails
      {"content_type", "null", true},
      {"duration_ms", "null", true},
      {"rejected_reason", "null", true},
      {"sha256", "null", true},
      {"width", "null", true},
      {"height", "null", true},
      {"preview", "null", true},
      {"content_type", "7", false},
      {"preview", "[]", false},
      // integers
      {"size_bytes", "0", true},
      {"size_bytes", "-5", true},
      {"size_bytes", "1024.0", false},
      {"size_bytes", "1e3", false},
      {"size_bytes", "\"1024\"", false},
      {"size_bytes", "9223372036854775807", true},
      {"size_bytes", "9223372036854775808", false},
      {"width", "2147483647", true},
      {"width", "2147483648", false},
      {"height", "-2147483648", true},
      {"duration_ms", "2147483648", false},
      // times and free text are kept unchecked
      {"created_at", "\"yesterday\"", true},
      {"created_at", "\"\"", true},
      {"rejected_reason", "\"anything at all\"", true},
      // identifiers
      {"id", "\"0F8E4A2C-1B3D-4E5F-8A9B-0C1D2E3F4A5B\"", true},
      {"id", "\"0f8e4a2c1b3d4e5f8a9b0c1d2e3f4a5b\"", true},
      {"id", "\"{0f8e4a2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b}\"", true},
      {"id", "\"urn:uuid:0f8e4a2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b\"", true},
      {"id", "\"0f8e4a2c-1b3d-4e5f-8a9b\"", false},
      {"id", "\"\"", false},
      // undeclared keys are skipped whatever they hold
      {"download_url", "\"https://files.example/x\"", true},
      {"md5", "{\"hex\":[1,2,{\"x\":null}]}", true},
  };
  for (const Edit& c : cases) {
    // Every case starts again from the minimal object, so one key decides the result. A key the
    // object lacks, such as "width" or "md5", is added.
    std::string text = minimal_attachment.edit(c.key, c.raw).text();
    EXPECT_EQ(reads<Attachment>(text), c.ok) << text;
  }
}

TEST(AttachmentRecord, identifier_forms_read_as_the_same_id) {
  // Upper case without hyphens is the form furthest from the usual one. Comparing the parsed ids
  // shows that both spellings give the same value and are not kept as text.
  auto a = json::read_document<Attachment>(
      minimal_attachment.set("id", "\"0F8E4A2C1B3D4E5F8A9B0C1D2E3F4A5B\"").text());
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a->id, *Uuid::parse(attachment_id));
}

TEST(AttachmentRecord, value_sets_read_only_their_exact_texts) {
  struct Case {
    std::string_view key;
    std::string_view raw;
    bool ok;
  };
  // Matching is exact: a different case, a trailing space, or a number in place of the name is
  // refused. There is no fallback value here, so a new status has to be added to the enum before
  // records carrying it can be read.
  const Case cases[] = {
      {"kind", "\"file\"", true},        {"kind", "\"voice\"", true},
      {"kind", "\"image\"", false},      {"kind", "\"File\"", false},
      {"kind", "\"\"", false},           {"kind", "0", false},
      {"status", "\"uploading\"", true}, {"status", "\"scanning\"", true},
      {"status", "\"ready\"", true},     {"status", "\"infected\"", true},
      {"status", "\"rejected\"", true},  {"status", "\"deleted\"", true},
      {"status", "\"READY\"", false},    {"status", "\"quarantined\"", false},
      {"status", "\"ready \"", false},   {"status", "2", false},
      {"status", "true", false},         {"status", "[\"ready\"]", false},
  };
  for (const Case& c : cases) {
    std::string text = minimal_attachment.set(c.key, c.raw).text();
    auto a = json::read_document<Attachment>(text);
    // The check must be fatal, because the code below dereferences the result whenever the row
    // expects success.
    ASSERT_EQ(a.ok(), c.ok) << text;
    // Each accepted value is written back as the same text.
    if (c.ok) {
      json::Writer w;
      // Rows use only the keys "kind" and "status", so the else branch means status; a row with a
      // third key would need its own branch.
      if (c.key == "kind") {
        write_json(w, a->kind);
      } else {
        write_json(w, a->status);
      }
      // The raw text includes its quotes, so this checks the whole JSON string and not just the
      // name inside it.
      EXPECT_EQ(w.take(), c.raw);
    }
  }
}

TEST(AttachmentRecord, duplicate_key_fails_even_with_equal_values) {
  const std::pair<std::string_view, std::string_view> repeats[] = {
      {"id", "\"0f8e4a2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b\""},
      {"status", "\"ready\""},
      {"created_at", "\"2024-05-01T12:00:00Z\""},
  };
  for (const auto& [key, raw] : repeats) {
    // The repeated value equals the first one, so the failure comes from the key appearing twice
    // and not from a conflict between values.
    std::string text = minimal_attachment.repeat(key, raw).text();
    EXPECT_FALSE(reads<Attachment>(text)) << text;
  }
  // A defaulted or optional key counts as well.
  EXPECT_FALSE(reads<Attachment>(
      minimal_attachment.set("encrypted", "false").repeat("encrypted", "false").text()));
  // The first "width": null leaves the field at nullopt, the same as never having been read. The
  // reader therefore has to remember which keys it has seen; looking at the field's value would
  // miss this repeat.
  EXPECT_FALSE(
      reads<Attachment>(minimal_attachment.set("width", "null").repeat("width", "null").text()));
}

TEST(AttachmentRecord, writes_fifteen_keys_in_order_with_nulls) {
  auto a = json::read_document<Attachment>(minimal_attachment.text());
  ASSERT_TRUE(a.ok());
  // Absent optional fields are written as explicit nulls, never left out, so the output has the
  // same fifteen keys whatever the record holds.
  EXPECT_EQ(json::to_json(*a),
            R"({"id":"0f8e4a2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b","kind":"file","filename":"report.pdf",)"
            R"("content_type":null,"size_bytes":1048576,"duration_ms":null,"status":"ready",)"
            R"("encrypted":false,"rejected_reason":null,"sha256":null,"width":null,"height":null,)"
            R"("has_thumb":false,"preview":null,"created_at":"2024-05-01T12:00:00Z"})");
}

TEST(AttachmentRecord, writer_golden_from_a_built_record) {
  // Building the record in memory tests the writer without the reader, so a mistake the two share
  // can't cancel out as it could in a round trip.
  Attachment a;
  a.id = *Uuid::parse("0F8E4A2C1B3D4E5F8A9B0C1D2E3F4A5B");  // written back hyphenated, lower case
  a.kind = AttachmentKind::voice;
  a.filename = "note.m4a";
  a.content_type = "audio/mp4";
  a.size_bytes = 20480;
  a.duration_ms = 3500;
  a.status = AttachmentStatus::rejected;
  a.encrypted = true;
  a.rejected_reason = "not_audio";
  a.sha256 = "9f86d081884c7d65";
  a.width = 640;
  a.height = -1;
  a.has_thumb = true;
  a.preview = "/9j/4AAQ";
  a.created_at = "2024-05-01T12:00:00Z";
  EXPECT_EQ(json::to_json(a), full_attachment_json);
}

TEST(AttachmentRecord, read_then_write_gives_the_same_bytes) {
  auto a = json::read_document<Attachment>(full_attachment_json);
  ASSERT_TRUE(a.ok()) << a.error().message;
  EXPECT_EQ(json::to_json(*a), full_attachment_json);
  // The second read compares records as well as text, so a field that was written but read back
  // differently would be noticed.
  auto again = json::read_document<Attachment>(json::to_json(*a));
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *a);
}

TEST(AttachmentRecord, reading_over_a_used_record_does_not_keep_old_values) {
  auto full = json::read_document<Attachment>(full_attachment_json);
  ASSERT_TRUE(full.ok());
  // The copy starts with both flags true and a preview set, and the minimal text read over it
  // names none of the three. If read_json assigned only the keys it found, the old values would
  // survive.
  Attachment a = *full;
  std::string text = minimal_attachment.text();
  auto document = json::Document::parse(text);
  ASSERT_TRUE(document.ok());
  json::Reader reader(*document);
  ASSERT_TRUE(read_json(reader, a).ok());
  EXPECT_FALSE(a.encrypted);
  EXPECT_FALSE(a.has_thumb);
  EXPECT_EQ(a.preview, std::nullopt);
}

}  // namespace
}  // namespace zelto::core
