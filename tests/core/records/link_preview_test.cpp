// LinkPreview: presence rules, the writer's exact bytes and round trips.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/json/json_writer.hpp"
#include "core/records/link_preview.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using records_test::Edit;
using records_test::JsonObject;
using records_test::reads;

// These three keys are the required ones. Values are raw JSON, so texts carry their own escaped
// quotes.
const JsonObject minimal_preview{
    {"id", "\"22222222-2222-4222-8222-222222222222\""},
    {"url", "\"https://www.example.org/post\""},
    {"has_image", "false"},
};

// Shared by the writer test and the round trip, so it has to hold all nine keys in the writer's
// order. In a raw literal the backslashes belong to the JSON: \n here is the two-character escape,
// not a line break.
constexpr std::string_view preview_json =
    R"({"id":"22222222-2222-4222-8222-222222222222","url":"not a url","site_name":"Example",)"
    R"("title":"A \"quoted\" title","description":"line\nbreak","has_image":true,)"
    R"("image_width":1200,"image_height":630,"image_preview":"/9j/2wBD"})";

TEST(LinkPreviewRecord, minimal_record_leaves_every_optional_none) {
  auto p = json::read_document<LinkPreview>(minimal_preview.text());
  ASSERT_TRUE(p.ok()) << p.error().message;
  EXPECT_EQ(p->id, *Uuid::parse("22222222-2222-4222-8222-222222222222"));
  EXPECT_EQ(p->url, "https://www.example.org/post");
  EXPECT_FALSE(p->has_image);
  EXPECT_EQ(p->site_name, std::nullopt);
  EXPECT_EQ(p->title, std::nullopt);
  EXPECT_EQ(p->description, std::nullopt);
  EXPECT_EQ(p->image_width, std::nullopt);
  EXPECT_EQ(p->image_height, std::nullopt);
  EXPECT_EQ(p->image_preview, std::nullopt);
  // Absent optionals are written as null, so a short record grows when it is read and written
  // again; only one that already holds every key can come back unchanged.
  EXPECT_EQ(json::to_json(*p),
            R"({"id":"22222222-2222-4222-8222-222222222222","url":"https://www.example.org/post",)"
            R"("site_name":null,"title":null,"description":null,"has_image":false,)"
            R"("image_width":null,"image_height":null,"image_preview":null})");
}

TEST(LinkPreviewRecord, presence_types_and_ranges) {
  // Optional fields may be null, but a wrong type still fails the record: a title of false is
  // refused, not treated as missing. The image sizes are signed 32-bit integers, so 2147483648 is
  // out of range and -2147483648 passes, with no check that a size is positive. The url is plain
  // text and may even be empty. The last row is an unknown key, which is ignored.
  const Edit cases[] = {
      {"id", std::nullopt, false},
      {"id", "null", false},
      {"url", std::nullopt, false},
      {"url", "null", false},
      {"url", "\"not a url\"", true},
      {"url", "\"\"", true},
      {"has_image", std::nullopt, false},
      {"has_image", "null", false},
      {"has_image", "\"true\"", false},
      {"site_name", "null", true},
      {"title", "null", true},
      {"description", "null", true},
      {"image_width", "null", true},
      {"image_height", "null", true},
      {"image_preview", "null", true},
      {"title", "false", false},
      {"image_width", "2147483648", false},
      {"image_width", "-2147483648", true},
      {"image_height", "630.5", false},
      {"image_url", "\"https://cdn.example/i.jpg\"", true},
  };
  for (const Edit& c : cases) {
    std::string text = minimal_preview.edit(c.key, c.raw).text();
    EXPECT_EQ(reads<LinkPreview>(text), c.ok) << text;
  }
  // A repeated key is refused even though both copies hold the same value.
  EXPECT_FALSE(reads<LinkPreview>(minimal_preview.repeat("has_image", "false").text()));
}

TEST(LinkPreviewRecord, writes_keys_in_order) {
  // Filled field by field, without the reader, so a mistake in reading cannot hide one in writing.
  LinkPreview p;
  p.id = *Uuid::parse("22222222-2222-4222-8222-222222222222");
  p.url = "not a url";
  p.site_name = "Example";
  p.title = "A \"quoted\" title";
  p.description = "line\nbreak";
  p.has_image = true;
  p.image_width = 1200;
  p.image_height = 630;
  p.image_preview = "/9j/2wBD";
  EXPECT_EQ(json::to_json(p), preview_json);
}

TEST(LinkPreviewRecord, read_then_write_round_trips) {
  auto p = json::read_document<LinkPreview>(preview_json);
  ASSERT_TRUE(p.ok()) << p.error().message;
  // Checks the decoded value as well, since a reader and writer that both left escapes alone would
  // still pass the comparison below.
  EXPECT_EQ(p->title, "A \"quoted\" title");
  EXPECT_EQ(json::to_json(*p), preview_json);
}

}  // namespace
}  // namespace zelto::core
