// Spaces, their members and channel cards: free-text roles and visibility, defaults versus null,
// nested records that fail their holder, and the page form with every key in order.

#include "core/records/space.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_writer.hpp"
#include "core/records/user.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using namespace records_test;

// Builds small JSON objects for a space, a space member and a channel card, changes one key at a
// time and checks whether the reader accepts the result, then compares the writer's text with an
// exact string. The shared objects are const, so each test derives its own variant with set or
// without. They hold just the required keys, which lets the same object show both the defaults and
// the effect of dropping a key. Objects such as user_object, channel_object and photo_object come
// from the shared test header and are nested as raw text.
const JsonObject minimal_space{
    {"id", quote(id_a)},
    {"name", R"("Engineering")"},
    {"visibility", R"("open")"},
    {"member_count", "12"},
    {"created_at", R"("2024-01-01T00:00:00Z")"},
};

// Leaves out joined_at, which is optional, so this text also serves as a valid element of
// managers.
const JsonObject space_member{{"user", user_object.text()}, {"role", R"("admin")"}};

// Leaves out large, last_message_at and photo: the first falls back to false, the other two may be
// absent.
const JsonObject minimal_card{
    {"id", quote(id_b)}, {"title", R"("general")"},          {"member_count", "3"},
    {"joined", "false"}, {"channel", channel_object.text()},
};

TEST(SpaceRecord, minimal_space_reads_with_defaults_and_none) {
  auto space = json::read_document<Space>(minimal_space.text());
  ASSERT_TRUE(space.ok()) << space.error().message;
  EXPECT_EQ(space->id, *Uuid::parse(id_a));
  EXPECT_EQ(space->name, "Engineering");
  EXPECT_EQ(space->visibility, "open");
  // The values from here on that are missing in the input fall into two groups: is_company and
  // channel_count get plain defaults (false and 0), while the rest are optionals that stay empty.
  EXPECT_EQ(space->member_count, 12);
  EXPECT_FALSE(space->is_company);
  EXPECT_EQ(space->channel_count, 0);
  EXPECT_EQ(space->description, std::nullopt);
  EXPECT_EQ(space->icon, std::nullopt);
  EXPECT_EQ(space->archived_at, std::nullopt);
  EXPECT_EQ(space->my_role, std::nullopt);
  EXPECT_EQ(space->managers, std::nullopt);
  EXPECT_EQ(space->photo, std::nullopt);
}

TEST(SpaceRecord, presence_and_range_of_each_field) {
  // Each row names a key, its raw JSON value (nullopt drops the key) and whether the space still
  // reads. A default covers an absent key but not null, so is_company and channel_count refuse
  // null although they may be left out. The counts are signed 32-bit: 2147483647 reads, 2147483648
  // does not, and -1 is accepted for channel_count. 3.0 is refused because an integer field takes
  // no fraction, even a zero one.
  const Edit edits[] = {
      {"id", std::nullopt, false},
      {"name", std::nullopt, false},
      {"visibility", std::nullopt, false},
      {"visibility", R"("members-only")", true},
      {"member_count", std::nullopt, false},
      {"member_count", "2147483647", true},
      {"member_count", "2147483648", false},
      {"member_count", "3.0", false},
      {"created_at", std::nullopt, false},
      {"is_company", "null", false},
      {"is_company", "true", true},
      {"channel_count", "null", false},
      {"channel_count", "-1", true},
      {"description", "null", true},
      {"icon", "null", true},
      {"archived_at", "null", true},
      {"my_role", R"("guest")", true},
      {"my_role", "null", true},
      {"managers", "null", true},
      {"managers", "[]", true},
      {"managers", "{}", false},
      {"managers", "[" + space_member.text() + "]", true},
      {"managers", "[" + space_member.text() + "," + space_member.without("role").text() + "]",
       false},
      {"photo", "null", true},
      {"photo", photo_object.without("id").text(), false},
  };
  expect_edits<Space>(minimal_space, edits);
}

TEST(SpaceRecord, null_and_empty_managers_differ) {
  // Null leaves the optional empty, while [] gives an optional holding an empty vector. Code that
  // uses managers has to keep the two apart, and merging them in the reader would break this test.
  auto no_managers = json::read_document<Space>(minimal_space.set("managers", "null").text());
  ASSERT_TRUE(no_managers.ok());
  EXPECT_EQ(no_managers->managers, std::nullopt);
  auto empty = json::read_document<Space>(minimal_space.set("managers", "[]").text());
  ASSERT_TRUE(empty.ok());
  ASSERT_TRUE(empty->managers.has_value());
  EXPECT_TRUE(empty->managers->empty());
}

TEST(SpaceRecord, is_written_with_all_thirteen_keys_in_order) {
  auto space = json::read_document<Space>(minimal_space.text());
  ASSERT_TRUE(space.ok());
  // The writer uses its own key order, not that of the input: description and icon come before
  // visibility although the input never had them. Empty optionals are written as null and
  // defaulted fields with their values, so the thirteen keys appear even for a minimal space.
  EXPECT_EQ(json::to_json(*space),
            R"({"id":")" + std::string(id_a) +
                R"(","name":"Engineering","description":null,"icon":null,"visibility":"open",)"
                R"("is_company":false,"member_count":12,"created_at":"2024-01-01T00:00:00Z",)"
                R"("archived_at":null,"my_role":null,"channel_count":0,"managers":null,)"
                R"("photo":null})");
}

TEST(SpaceRecord, full_space_reads_back_from_what_it_writes) {
  const JsonObject full = minimal_space.set("description", R"("d")")
                              .set("icon", R"("🚀")")
                              .set("is_company", "true")
                              .set("archived_at", R"("2024-06-01T00:00:00Z")")
                              .set("my_role", R"("owner")")
                              .set("channel_count", "4")
                              .set("managers", "[" + space_member.text() + "]")
                              .set("photo", photo_object.text());
  // Runs on the object with the optional keys filled in, so the repeated-key and unknown-key
  // checks also cover keys that minimal_space lacks.
  expect_keys_once_and_unknown_skipped<Space>(full);
  auto space = json::read_document<Space>(full.text());
  ASSERT_TRUE(space.ok()) << space.error().message;
  ASSERT_TRUE(space->managers.has_value());
  // The size is asserted before element 0 is used, so a wrong length ends the test instead of
  // indexing out of range.
  ASSERT_EQ(space->managers->size(), 1u);
  EXPECT_EQ((*space->managers)[0].role, "admin");
  std::string written = json::to_json(*space);
  auto again = json::read_document<Space>(written);
  ASSERT_TRUE(again.ok()) << written;
  // Equal records show that no field was lost in writing, and equal text shows that a second write
  // changes nothing. Neither check depends on the key order of the input.
  EXPECT_EQ(*again, *space);
  EXPECT_EQ(json::to_json(*again), written);
}

TEST(SpaceMemberRecord, role_is_free_text_and_joined_at_optional) {
  // joined_at may be null or any text, but a number is refused: the reader checks its type, not
  // that it is a time. A user without username fails the member that holds it.
  const Edit edits[] = {
      {"role", std::nullopt, false},
      {"role", "null", false},
      {"role", R"("guest")", true},
      {"user", std::nullopt, false},
      {"user", user_object.without("username").text(), false},
      {"joined_at", "null", true},
      {"joined_at", R"("2024-01-01T00:00:00Z")", true},
      {"joined_at", "1", false},
  };
  expect_edits<SpaceMember>(space_member, edits);
  expect_keys_once_and_unknown_skipped<SpaceMember>(space_member.set("joined_at", R"("t")"));

  auto member = json::read_document<SpaceMember>(space_member.text());
  ASSERT_TRUE(member.ok());
  // The user part is taken from the writer itself, so this check pins only the member's own keys
  // and their order, with joined_at written as null when absent.
  EXPECT_EQ(json::to_json(*member),
            R"({"user":)" + json::to_json(member->user) + R"(,"role":"admin","joined_at":null})");
}

TEST(ChannelCardRecord, presence_of_each_field) {
  // joined and large are both flags with different rules: joined must be present, while large may
  // be left out but not be null. The channel is required and must itself be complete, so dropping
  // its space_id fails the card.
  const Edit edits[] = {
      {"id", std::nullopt, false},
      {"title", std::nullopt, false},
      {"member_count", std::nullopt, false},
      {"member_count", "2147483648", false},
      {"joined", std::nullopt, false},
      {"joined", "null", false},
      {"large", "null", false},
      {"large", "true", true},
      {"last_message_at", "null", true},
      {"last_message_at", R"("later")", true},
      {"channel", std::nullopt, false},
      {"channel", "null", false},
      {"channel", channel_object.without("space_id").text(), false},
      {"photo", "null", true},
  };
  expect_edits<ChannelCard>(minimal_card, edits);

  auto card = json::read_document<ChannelCard>(minimal_card.text());
  ASSERT_TRUE(card.ok()) << card.error().message;
  EXPECT_FALSE(card->large);
  EXPECT_FALSE(card->joined);
  EXPECT_TRUE(card->channel.can_post);
}

TEST(ChannelCardRecord, is_written_with_eight_keys_in_order) {
  const JsonObject full = minimal_card.set("last_message_at", R"("2024-05-01T10:00:00Z")")
                              .set("photo", photo_object.text());
  expect_keys_once_and_unknown_skipped<ChannelCard>(full);
  auto card = json::read_document<ChannelCard>(full.text());
  ASSERT_TRUE(card.ok());
  // The channel is compared with what the writer gives for it, but the photo with the raw text of
  // photo_object. That object must therefore stay exactly as the writer would emit it, key order
  // included.
  EXPECT_EQ(json::to_json(*card),
            R"({"id":")" + std::string(id_b) +
                R"(","title":"general","member_count":3,"large":false,"joined":false,)"
                R"("last_message_at":"2024-05-01T10:00:00Z","channel":)" +
                json::to_json(card->channel) + R"(,"photo":)" + photo_object.text() + "}");
}

TEST(SpaceListRecord, items_are_required_and_one_bad_space_fails_the_list) {
  struct Case {
    std::string text;
    bool ok;
  };
  // The list does not look for duplicate spaces: the same space twice reads. A second items key is
  // refused, though, even when both arrays are empty, and a missing or null items is not taken as
  // an empty list.
  const Case cases[] = {
      {R"({"items":[]})", true},
      {R"({"items":[)" + minimal_space.text() + "," + minimal_space.text() + "]}", true},
      {R"({})", false},
      {R"({"items":null})", false},
      {R"({"items":[)" + minimal_space.text() + "," + minimal_space.without("name").text() + "]}",
       false},
      {R"({"items":[],"items":[]})", false},
  };
  for (const Case& c : cases) EXPECT_EQ(reads<SpaceList>(c.text), c.ok) << c.text;

  auto list = json::read_document<SpaceList>(R"({"items":[)" + minimal_space.text() + "]}");
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(json::to_json(*list), R"({"items":[)" + json::to_json(list->items[0]) + "]}");
}

}  // namespace
}  // namespace zelto::core
