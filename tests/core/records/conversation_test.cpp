// A chat's details: the kind's catch-all, the member list and its roles, channel settings, and
// the defaults of a minimal record.

#include "core/records/conversation.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_writer.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using namespace records_test;

// Both arguments are raw JSON, spliced in unquoted: a role text must carry its own quotes, which
// is also what lets a test pass null as the role. The extra text lands just before the closing
// brace, so it has to begin with a comma, as in ,"admin":true. The last_read_seq is fixed at 4.
std::string member_text(std::string_view role = R"("member")", std::string_view extra = {}) {
  return R"({"user":)" + user_object.text() + R"(,"role":)" + std::string(role) +
         R"(,"last_read_seq":4)" + std::string(extra) + "}";
}

// Holds just the keys that the reader insists on, with each value given as raw JSON text. The
// tests derive their variants from it, so a key added here would stop the defaults test from
// seeing that field absent.
const JsonObject minimal_conversation{
    {"id", quote(id_a)},
    {"kind", R"("group")"},
    {"created_by", quote(id_b)},
    {"last_seq", "12"},
    {"created_at", R"("2024-05-01T10:00:00Z")"},
    {"members", "[]"},
};

// Adds the optional keys and fills the member list. It is built from minimal_conversation during
// static initialization, which runs in order of definition within a source file, so it has to stay
// below that object.
const JsonObject full_conversation =
    minimal_conversation.set("encrypted", "true")
        .set("title", R"("Team")")
        .set("last_rev", "40")
        .set("members", "[" + member_text(R"("owner")") + "," + member_text() + "]")
        .set("member_count", "2")
        .set("large", "true")
        .set("channel", channel_object.text())
        .set("photo", photo_object.text())
        .set("cleared_seq", "3")
        .set("moderation", R"({"permissions":{}})")
        .set("request", R"({"state":"pending","by_user_id":")" + std::string(id_b) + R"("})");

// The kind is read as part of a whole conversation, so a kind that cannot be read shows up as a
// failed document rather than as a value to compare.
TEST(ConversationKind, reads_the_four_texts_and_everything_else_as_other) {
  struct Case {
    std::string_view json;
    std::optional<ConversationKind> kind;
    std::string_view written;
  };
  // A string never fails: the match is case-sensitive and whatever is not one of the four names
  // becomes other, so "DM" reads as other. An object is accepted as well, when it has exactly one
  // key and that key's value is null: {"dm":null} reads as dm, while {"dm":1}, two keys or no key
  // fail. Numbers, booleans, arrays and a bare null fail too.
  const Case cases[] = {
      {R"("dm")", ConversationKind::dm, R"("dm")"},
      {R"("group")", ConversationKind::group, R"("group")"},
      {R"("saved")", ConversationKind::saved, R"("saved")"},
      {R"("channel")", ConversationKind::channel, R"("channel")"},
      {R"("DM")", ConversationKind::other, R"("other")"},
      {R"("Group")", ConversationKind::other, R"("other")"},
      {R"("broadcast")", ConversationKind::other, R"("other")"},
      {R"("")", ConversationKind::other, R"("other")"},
      {R"("other")", ConversationKind::other, R"("other")"},
      {"null", std::nullopt, ""},
      {"1", std::nullopt, ""},
      {"true", std::nullopt, ""},
      {R"(["dm"])", std::nullopt, ""},
      {R"({"dm":null})", ConversationKind::dm, R"("dm")"},
      {R"({"Dm":null})", ConversationKind::other, R"("other")"},
      {R"({"dm":1})", std::nullopt, ""},
      {R"({"dm":null,"group":null})", std::nullopt, ""},
      {"{}", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    auto conversation =
        json::read_document<Conversation>(minimal_conversation.set("kind", c.json).text());
    // Has to be fatal, because the lines below look inside the conversation and may do so only
    // when the read succeeded.
    ASSERT_EQ(conversation.ok(), c.kind.has_value()) << c.json;
    if (!c.kind) continue;
    EXPECT_EQ(conversation->kind, *c.kind) << c.json;
    // The received text is not kept: "broadcast" is written back as "other", and the object form
    // {"dm":null} comes back as the plain string "dm".
    EXPECT_EQ(json::to_json(conversation->kind), c.written) << c.json;
  }
  // The catch-all covers unknown texts, not a missing key.
  EXPECT_FALSE(reads<Conversation>(minimal_conversation.without("kind").text()));
}

TEST(ConversationRecord, minimal_record_reads_with_every_default) {
  auto conversation = json::read_document<Conversation>(minimal_conversation.text());
  ASSERT_TRUE(conversation.ok()) << conversation.error().message;
  EXPECT_EQ(conversation->id, *Uuid::parse(id_a));
  EXPECT_EQ(conversation->kind, ConversationKind::group);
  EXPECT_FALSE(conversation->encrypted);
  EXPECT_EQ(conversation->title, std::nullopt);
  EXPECT_EQ(conversation->created_by, *Uuid::parse(id_b));
  EXPECT_EQ(conversation->last_seq, 12);
  EXPECT_EQ(conversation->last_rev, 0);
  // The time is kept as the text that arrived. The next test has "yesterday" accepted in the same
  // field, so code using it cannot count on a valid date.
  EXPECT_EQ(conversation->created_at, "2024-05-01T10:00:00Z");
  EXPECT_TRUE(conversation->members.empty());
  EXPECT_EQ(conversation->member_count, 0);
  EXPECT_FALSE(conversation->large);
  EXPECT_EQ(conversation->channel, std::nullopt);
  EXPECT_EQ(conversation->photo, std::nullopt);
  EXPECT_EQ(conversation->cleared_seq, 0);
  EXPECT_EQ(conversation->moderation, std::nullopt);
  EXPECT_EQ(conversation->request, std::nullopt);
}

TEST(ConversationRecord, presence_and_range_of_each_field) {
  // A row names a key, its replacement JSON and whether the record should still read; nullopt
  // takes the key out. Absent and null are different cases: encrypted may be left out but not be
  // null, while title may be null. Sequence numbers are signed 64-bit, so 9223372036854775808 is
  // one too many, and member_count is signed 32-bit, ending at 2147483647. Negative values pass,
  // but 5.0 does not count as an integer. Ids may be upper case, braced or without hyphens, but
  // not a digit short.
  const Edit edits[] = {
      {"id", std::nullopt, false},
      {"id", R"("0190F3A4-5B6C-7D8E-9F01-23456789ABCD")", true},
      {"id", R"("{0190f3a4-5b6c-7d8e-9f01-23456789abcd}")", true},
      {"id", R"("0190f3a45b6c7d8e9f0123456789abcd")", true},
      {"id", R"("0190f3a4-5b6c-7d8e-9f01-23456789abc")", false},
      {"created_by", std::nullopt, false},
      {"created_by", "null", false},
      {"last_seq", std::nullopt, false},
      {"last_seq", "5.0", false},
      {"last_seq", "-9223372036854775808", true},
      {"last_seq", "9223372036854775808", false},
      {"created_at", std::nullopt, false},
      {"created_at", R"("yesterday")", true},
      {"members", std::nullopt, false},
      {"members", "null", false},
      {"members", "{}", false},
      {"encrypted", "null", false},
      {"title", "null", true},
      {"title", R"("")", true},
      {"title", "7", false},
      {"last_rev", "null", false},
      {"cleared_seq", "null", false},
      {"member_count", "2147483647", true},
      {"member_count", "2147483648", false},
      {"member_count", "-1", true},
      {"large", "null", false},
      {"channel", "null", true},
      {"channel", channel_object.without("posting_policy").text(), false},
      {"photo", "null", true},
      {"photo", R"({"id":"x","updated_at":""})", false},
      {"moderation", "null", true},
      {"moderation", "{}", false},
      {"moderation", R"({"permissions":null})", false},
      {"request", "null", true},
      {"request", R"({"state":"pending"})", false},
  };
  // Each row has to start again from the minimal record. If edits piled up, the broken photo would
  // make the later row with a null moderation fail.
  expect_edits<Conversation>(minimal_conversation, edits);
  // Uses the full record so that the optional keys take part as well as the required ones.
  expect_keys_once_and_unknown_skipped<Conversation>(full_conversation);
}

TEST(ConversationRecord, first_missing_required_key_is_the_one_reported) {
  // The keys are removed in the opposite order to the one expected in the report, so the order of
  // removal cannot be what picks created_by.
  auto conversation = json::read_document<Conversation>(
      minimal_conversation.without("members").without("created_by").text());
  ASSERT_FALSE(conversation.ok());
  // Looks only for the key's name, which leaves the rest of the message free to change.
  EXPECT_NE(conversation.error().message.find("created_by"), std::string::npos)
      << conversation.error().message;
}

TEST(ConversationRecord, members_keep_their_order_role_admin_flag_and_restriction) {
  // The first member leaves out admin and restricted_until and so shows their defaults, false and
  // none. The second sets both, with a restriction that is no date, to show that the text is kept
  // as it is.
  std::string members = "[" + member_text(R"("owner")") + "," +
                        member_text(R"("member")", R"(,"admin":true,"restricted_until":"soon")") +
                        "]";
  auto conversation =
      json::read_document<Conversation>(minimal_conversation.set("members", members).text());
  ASSERT_TRUE(conversation.ok()) << conversation.error().message;
  // Fatal, since the lines below index the list at 0 and 1.
  ASSERT_EQ(conversation->members.size(), 2u);
  const Member& owner = conversation->members[0];
  EXPECT_EQ(owner.role, MemberRole::owner);
  EXPECT_FALSE(owner.admin);
  EXPECT_EQ(owner.restricted_until, std::nullopt);
  EXPECT_EQ(owner.last_read_seq, 4);
  EXPECT_EQ(owner.user.display_name, "Bo");
  const Member& admin = conversation->members[1];
  EXPECT_EQ(admin.role, MemberRole::member);
  EXPECT_TRUE(admin.admin);
  EXPECT_EQ(admin.restricted_until, "soon");
}

TEST(ConversationRecord, one_bad_member_fails_the_whole_record) {
  // Member roles have no catch-all, unlike the conversation kind: "admin" and "Owner" are errors.
  // The other entries cover a null flag, a restriction that is not text, a missing last_read_seq,
  // a nested user without its display name, no user at all, a repeated key and a null in place of
  // the member.
  const std::string bad_members[] = {
      member_text(R"("admin")"),
      member_text(R"("Owner")"),
      member_text("null"),
      member_text(R"("member")", R"(,"admin":null)"),
      member_text(R"("member")", R"(,"restricted_until":1)"),
      R"({"user":)" + user_object.text() + R"(,"role":"member"})",
      R"({"user":)" + user_object.without("display_name").text() +
          R"(,"role":"member","last_read_seq":1})",
      R"({"role":"member","last_read_seq":1})",
      member_text(R"("member")", R"(,"role":"member")"),
      "null",
  };
  for (const std::string& bad : bad_members) {
    // A sound member comes first, so the failure has to come from the second one and the reader
    // may not settle for the part of the list it could read.
    std::string members = "[" + member_text() + "," + bad + "]";
    EXPECT_FALSE(reads<Conversation>(minimal_conversation.set("members", members).text()))
        << members;
  }
}

TEST(ChannelInfoRecord, defaults_let_the_user_post_and_free_text_is_kept) {
  auto channel =
      json::read_document<ChannelInfo>(channel_object.set("visibility", R"("secret")").text());
  ASSERT_TRUE(channel.ok()) << channel.error().message;
  EXPECT_EQ(channel->visibility, "secret");
  // Comes from channel_object and is no default: the table below shows that a record without
  // posting_policy is refused.
  EXPECT_EQ(channel->posting_policy, "everyone");
  EXPECT_FALSE(channel->is_default);
  EXPECT_FALSE(channel->allow_thread_replies);
  EXPECT_FALSE(channel->read_only);
  // The one flag here that starts out true. Changing that default would stop users from posting
  // wherever the key is left out.
  EXPECT_TRUE(channel->can_post);
  EXPECT_EQ(channel->topic, std::nullopt);
  EXPECT_EQ(channel->description, std::nullopt);

  // Visibility and posting policy must be present but may hold free text, so "moderators" passes.
  // The flags accept only JSON booleans: 1 and null are both refused.
  const Edit edits[] = {
      {"space_id", std::nullopt, false},
      {"space_id", R"("space")", false},
      {"visibility", std::nullopt, false},
      {"visibility", "null", false},
      {"posting_policy", std::nullopt, false},
      {"posting_policy", R"("moderators")", true},
      {"can_post", "false", true},
      {"can_post", "null", false},
      {"read_only", "1", false},
      {"topic", "null", true},
      {"description", "[]", false},
  };
  expect_edits<ChannelInfo>(channel_object, edits);
}

TEST(ChannelInfoRecord, writes_nine_keys_in_order_and_reads_back_the_same) {
  const JsonObject full = channel_object.set("is_default", "true")
                              .set("posting_policy", R"("admins")")
                              .set("allow_thread_replies", "true")
                              .set("topic", R"("Releases")")
                              .set("description", R"("Ship it \"now\"")")
                              .set("read_only", "false")
                              .set("can_post", "false");
  // Declaration order puts is_default before posting_policy.
  const std::string expected =
      R"({"space_id":")" + std::string(id_c) +
      R"(","visibility":"public","is_default":true,"posting_policy":"admins",)"
      R"("allow_thread_replies":true,"topic":"Releases","description":"Ship it \"now\"",)"
      R"("read_only":false,"can_post":false})";
  auto channel = json::read_document<ChannelInfo>(full.text());
  ASSERT_TRUE(channel.ok()) << channel.error().message;
  // Compares the whole text, so a renamed, moved or dropped key fails here, as does a change in
  // how the quotes inside the description are escaped.
  EXPECT_EQ(json::to_json(*channel), expected);
  expect_keys_once_and_unknown_skipped<ChannelInfo>(full);

  // A value that was never read still writes all nine keys: unset optional texts appear as null
  // instead of being left out, and can_post is true even here.
  EXPECT_EQ(json::to_json(ChannelInfo{}),
            R"({"space_id":"00000000-0000-0000-0000-000000000000","visibility":"",)"
            R"("is_default":false,"posting_policy":"","allow_thread_replies":false,)"
            R"("topic":null,"description":null,"read_only":false,"can_post":true})");
}

}  // namespace
}  // namespace zelto::core
