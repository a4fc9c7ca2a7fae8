// The queries and JSON bodies of the typed requests, byte for byte: history and thread cursors,
// creating a chat, changing a scheduled message, the message search and the photo targets.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/history_cursor.hpp"
#include "core/api/search_query.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/records/new_conversation.hpp"
#include "core/records/photo_target.hpp"
#include "core/records/scheduled_update.hpp"

namespace zelto::core {
namespace {

// For literals known to be valid: the parse result is dereferenced without a check.
Uuid id(std::string_view text) { return *Uuid::parse(text); }

TEST(HistoryQuery, limit_comes_first_then_the_cursor_pair) {
  // The lowest value has no literal of its own in C++, as the minus sign applies to a number
  // already too large for the type. It checks that the sign and all 19 digits are written.
  constexpr std::int64_t min_seq = std::numeric_limits<std::int64_t>::min();
  // A sequence number of 0 or below is still sent, so after(0) differs from newest(), the only
  // form that adds no cursor pair.
  const struct {
    std::uint32_t limit;
    HistoryCursor cursor;
    std::string_view wire;
  } cases[] = {
      {50, HistoryCursor::newest(), "limit=50"},
      {50, HistoryCursor::around(120), "limit=50&around_seq=120"},
      {50, HistoryCursor::before(77), "limit=50&before_seq=77"},
      {50, HistoryCursor::after(0), "limit=50&after_seq=0"},
      {50, HistoryCursor::before(-5), "limit=50&before_seq=-5"},
      {50, HistoryCursor::after(min_seq), "limit=50&after_seq=-9223372036854775808"},
      // Sent as given: neither checked nor clamped.
      {0, HistoryCursor::newest(), "limit=0"},
      {4'294'967'295u, HistoryCursor::around(1), "limit=4294967295&around_seq=1"},
  };
  for (const auto& c : cases) {
    // The encoded string is compared rather than the pairs, so a change of order fails too.
    EXPECT_EQ(form_urlencode(api_history_query(c.limit, c.cursor)), c.wire);
  }
}

TEST(NewConversationBody, writes_kind_first_and_each_other_key_only_when_given) {
  // Written in upper case on purpose: the body must carry the id in lower case, whatever form it
  // was parsed from.
  const Uuid user = id("AAAAAAAA-0000-4000-8000-00000000000A");
  const Uuid member_b = id("bbbbbbbb-0000-4000-8000-00000000000b");
  const Uuid member_c = id("cccccccc-0000-4000-8000-00000000000c");
  // Absent and empty differ for the title: nullopt leaves the key out, while an empty string is
  // sent as "". An empty member list is left out. The last row gives a group a user_id as well,
  // and it is sent: the fields are not checked against the kind.
  const struct {
    NewConversation conversation;
    std::string_view body;
  } cases[] = {
      {{ConversationKind::dm, user, std::nullopt, {}},
       R"({"kind":"dm","user_id":"aaaaaaaa-0000-4000-8000-00000000000a"})"},
      {{ConversationKind::group, std::nullopt, std::nullopt, {}}, R"({"kind":"group"})"},
      {{ConversationKind::group, std::nullopt, "", {}}, R"({"kind":"group","title":""})"},
      {{ConversationKind::group, std::nullopt, "Team \"A\"", {member_b, member_c}},
       R"({"kind":"group","title":"Team \"A\"","member_ids":)"
       R"(["bbbbbbbb-0000-4000-8000-00000000000b","cccccccc-0000-4000-8000-00000000000c"]})"},
      {{ConversationKind::group, std::nullopt, std::nullopt, {member_b}},
       R"({"kind":"group","member_ids":["bbbbbbbb-0000-4000-8000-00000000000b"]})"},
      {{ConversationKind::saved, std::nullopt, std::nullopt, {}}, R"({"kind":"saved"})"},
      {{ConversationKind::channel, std::nullopt, std::nullopt, {}}, R"({"kind":"channel"})"},
      {{ConversationKind::other, std::nullopt, std::nullopt, {}}, R"({"kind":"other"})"},
      {{ConversationKind::group, user, "T", {member_b}},
       R"({"kind":"group","user_id":"aaaaaaaa-0000-4000-8000-00000000000a","title":"T",)"
       R"("member_ids":["bbbbbbbb-0000-4000-8000-00000000000b"]})"},
  };
  for (const auto& c : cases) {
    // Compared as text, not as parsed JSON, so key order, spacing and escapes all count.
    EXPECT_EQ(api_new_conversation_body(c.conversation), c.body);
  }
}

TEST(ScheduledUpdateBody, writes_send_at_then_body_and_the_empty_object_for_neither) {
  // An absent field leaves its key out, while an empty body text is sent, which lets a caller tell
  // "unchanged" from "emptied". The time is passed on unparsed, as "not a time" shows. In the raw
  // strings the backslash and n are two characters, the JSON escape of the line break.
  const struct {
    ScheduledUpdate update;
    std::string_view body;
  } cases[] = {
      {{}, "{}"},
      {{"2024-06-01T09:30:00+02:00", std::nullopt}, R"({"send_at":"2024-06-01T09:30:00+02:00"})"},
      {{std::nullopt, "new\ntext"}, R"({"body":"new\ntext"})"},
      {{std::nullopt, ""}, R"({"body":""})"},
      {{"not a time", "b"}, R"({"send_at":"not a time","body":"b"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(api_scheduled_update_body(c.update), c.body);
  }
}

TEST(SearchQueryPairs, follow_the_fixed_order_each_under_its_condition) {
  const Uuid chat = id("22222222-2222-4222-8222-222222222222");
  const Uuid sender = id("33333333-3333-4333-8333-333333333333");

  // Sets each field to a value that is sent, so that one row fixes the order of all the pairs. The
  // rows after it change little at a time to show when a pair is left out.
  SearchQuery everything;
  everything.q = "status report";
  everything.conversation_id = chat;
  everything.from = sender;
  everything.after = "2024-01-01T00:00:00Z";
  everything.before = "2024-02-01T00:00:00Z";
  everything.kind = SharedKind::files;
  everything.newest = true;
  everything.offset = 40;
  everything.limit = 20;
  everything.facets = true;

  // Builds a query that differs from the default only by the given change, so a row can hold it in
  // place.
  auto with = [](auto change) {
    SearchQuery query;
    change(query);
    return query;
  };
  // The q pair is sent even when empty. A limit is capped at 50, so 200 goes out as 50 and 7 stays
  // 7; a limit or offset of 0 and a false newest add nothing. An after that is set but empty is
  // still sent, as only an unset one is left out.
  const struct {
    SearchQuery query;
    std::string_view wire;
  } cases[] = {
      {SearchQuery{}, "q="},
      {everything,
       "q=status+report&conversation_id=22222222-2222-4222-8222-222222222222"
       "&from=33333333-3333-4333-8333-333333333333&after=2024-01-01T00%3A00%3A00Z"
       "&before=2024-02-01T00%3A00%3A00Z&kind=files&sort=newest&offset=40&limit=20"
       "&facets=kinds"},
      {with([](SearchQuery& q) { q.limit = 200; }), "q=&limit=50"},
      {with([](SearchQuery& q) { q.limit = 50; }), "q=&limit=50"},
      {with([](SearchQuery& q) { q.limit = 7; }), "q=&limit=7"},
      {with([](SearchQuery& q) { q.limit = 0; }), "q="},
      {with([](SearchQuery& q) { q.offset = 0; }), "q="},
      {with([](SearchQuery& q) {
         q.newest = true;
         q.offset = 40;
         q.limit = 10;
       }),
       "q=&sort=newest&offset=40&limit=10"},
      {with([](SearchQuery& q) { q.kind = SharedKind::media; }), "q=&kind=media"},
      {with([](SearchQuery& q) { q.kind = SharedKind::links; }), "q=&kind=links"},
      {with([](SearchQuery& q) { q.facets = true; }), "q=&facets=kinds"},
      {with([](SearchQuery& q) { q.newest = false; }), "q="},
      {with([](SearchQuery& q) { q.before = "b"; }), "q=&before=b"},
      {with([](SearchQuery& q) { q.after = ""; }), "q=&after="},
      {with([](SearchQuery& q) { q.q = " a&b=c "; }), "q=+a%26b%3Dc+"},
  };
  for (const auto& c : cases) {
    // Form encoding turns a space into + and escapes &, = and the colons of times, so " a&b=c "
    // becomes +a%26b%3Dc+ and cannot be taken for a second pair.
    EXPECT_EQ(form_urlencode(api_search_query(c.query)), c.wire);
  }
}

TEST(PhotoRequestPath, names_the_user_a_space_or_a_chat) {
  // The two ids use other spellings, a capital at the end here and braces below. Both must come
  // out in the path as plain lower case.
  const Uuid space = id("55555555-5555-4555-8555-55555555555A");
  const Uuid chat = id("{22222222-2222-4222-8222-222222222222}");
  // The paths have no leading slash, so they can be joined to a base address that carries a path
  // prefix of its own.
  EXPECT_EQ(photo_request_path(PhotoTarget::me()), "v1/me/photo");
  EXPECT_EQ(photo_request_path(PhotoTarget::space(space)),
            "v1/spaces/55555555-5555-4555-8555-55555555555a/photo");
  EXPECT_EQ(photo_request_path(PhotoTarget::conversation(chat)),
            "v1/conversations/22222222-2222-4222-8222-222222222222/photo");
}

}  // namespace
}  // namespace zelto::core
