// A chat's details with its members, channel settings, moderation and message request: the exact
// text each input is written back as, and the error of each refusal.

#include <gtest/gtest.h>

#include <string>

#include "core/records/channel_info.hpp"
#include "core/records/chat_request.hpp"
#include "core/records/conversation.hpp"
#include "core/records/member.hpp"
#include "core/records/moderation.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using records_test::Golden;
using records_test::Refused;

// Checks four record types, Conversation, ChannelInfo, Moderation and ChatRequest, against tables
// of exact texts. A Golden row pairs an input with the text it must be written back as, so object
// and array inputs meet in one output form with defaults filled in and fixed key order. A Refused
// row pairs an input with its full error message, including the path to the failing value. The
// macros are plain string literals, so they join with the raw strings beside them at compile time.
#define CHAT "0190f3a4-5b6c-7d8e-9f01-23456789abcd"
#define USER "3b241101-e2bb-4255-8caf-4136c566a962"
#define SPACE "6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e4f"

// USER_IN is the shortest user given as input and USER_OUT is the same user as written back, with
// five absent values added as null. The two must be changed together.
#define USER_IN R"({"id":")" USER R"(","username":"bo","display_name":"Bo","status":"active"})"
#define USER_OUT                                                                  \
  R"({"id":")" USER R"(","username":"bo","display_name":"Bo","status":"active",)" \
  R"("last_seen":null,"last_seen_at":null,"photo":null,"custom_status":null,"phone":null})"

// The outer braces are left out so that a case can append further keys before closing the object,
// as the member_count refusal does.
#define CHAT_REQUIRED                                        \
  R"("id":")" CHAT R"(","kind":"group","created_by":")" USER \
  R"(","last_seq":12,"created_at":"c","members":[])"

TEST(ConversationGolden, each_input_is_written_back_in_the_one_form) {
  // Shared by the first two rows, so the object form and the nine-value array are held to the very
  // same sixteen-key output.
  const std::string minimal_written =
      R"({"id":")" CHAT R"(","kind":"group","encrypted":false,"title":null,"created_by":")" USER
      R"(","last_seq":12,"last_rev":0,"created_at":"c","members":[],"member_count":0,"large":false,)"
      R"("channel":null,"photo":null,"cleared_seq":0,"moderation":null,"request":null})";
  // In the last row, last_seq is 2147483648, which the 32-bit member_count refuses further down,
  // so the two fields must not share a type. The second member is an array whose role is written
  // as {"member":null}; it comes back as an object with the plain string "member".
  const Golden cases[] = {
      {"{" CHAT_REQUIRED "}", minimal_written},
      // Nine values (through members) are the shortest array form.
      {R"([")" CHAT R"(","group",false,null,")" USER R"(",12,0,"c",[]])", minimal_written},
      // An unknown kind is "other"; nested records given as null are none; a member in either form.
      {R"({"kind":"broadcast","members":[{"user":)" USER_IN
       R"(,"role":"owner","last_read_seq":-1},)"
       R"([)" USER_IN R"(,{"member":null},3,true,"r"]],"id":")" CHAT R"(","created_by":")" USER
       R"(","last_seq":2147483648,"created_at":"c","channel":null,"moderation":null,"request":null,)"
       R"("photo":null,"large":true,"member_count":2})",
       R"({"id":")" CHAT R"(","kind":"other","encrypted":false,"title":null,"created_by":")" USER
       R"(","last_seq":2147483648,"last_rev":0,"created_at":"c","members":[{"user":)" USER_OUT
       R"(,"role":"owner","last_read_seq":-1,"admin":false,"restricted_until":null},{"user":)" USER_OUT
       R"(,"role":"member","last_read_seq":3,"admin":true,"restricted_until":"r"}],"member_count":2,)"
       R"("large":true,"channel":null,"photo":null,"cleared_seq":0,"moderation":null,"request":null})"},
  };
  expect_golden<Conversation>(cases);

  // Value errors come before missing keys: {"members":null} also lacks "id", yet the error is
  // about the null. For a short array, the reported length is the position of the first required
  // value that is missing, not the number sent. Three values give "invalid length 4", because
  // title at position 3 may be absent but created_by at position 4 may not. For a long array, [16]
  // is the zero-based index of the first value past the sixteen.
  const Refused refused[] = {
      {R"({"id":")" CHAT R"(","kind":"group","last_seq":1,"created_at":"c","members":[]})",
       R"(missing field "created_by" of struct Conversation)"},
      {R"({"id":")" CHAT R"(","kind":"group","created_by":")" USER
       R"(","last_seq":1,"created_at":"c"})",
       R"(missing field "members" of struct Conversation)"},
      {R"({"members":null})", "members: null where a value is required"},
      {R"({"members":[{"user":)" USER_IN R"(,"role":"admin","last_read_seq":1}]})",
       R"(members[0].role: unknown variant "admin", expected one of "owner", "member")"},
      {R"({"members":[{"user":)" USER_IN R"(,"role":"Owner","last_read_seq":1}]})",
       R"(members[0].role: unknown variant "Owner", expected one of "owner", "member")"},
      {R"({"members":[{"user":null,"role":"owner","last_read_seq":1}]})",
       "members[0].user: null where a value is required"},
      {R"({"members":[{"user":)" USER_IN R"(,"role":"member"}]})",
       R"(members[0]: missing field "last_read_seq" of struct Member)"},
      {R"({"members":[{"user":)" USER_IN R"(,"role":"member","last_read_seq":"7"}]})",
       "members[0].last_read_seq: expected an integer, found a string"},
      {"{" CHAT_REQUIRED R"(,"member_count":2147483648})",
       "member_count: integer out of range for a signed 32-bit field"},
      {R"([")" CHAT R"(","group",false,null,")" USER R"(",12,0,"c"])",
       "invalid length 8, expected struct Conversation with 16 elements"},
      {R"([")" CHAT R"(","group",false])",
       "invalid length 4, expected struct Conversation with 16 elements"},
      {R"([")" CHAT R"(","group",false,null,")" USER
       R"(",12,0,"c",[],0,false,null,null,0,null,null,0])",
       "[16]: trailing values, expected struct Conversation with 16 elements"},
      {"[]", "invalid length 0, expected struct Conversation with 16 elements"},
      {R"({"kind":1})",
       "kind: expected a string or an object with one key whose value is null, found an integer"},
  };
  expect_refused<Conversation>(refused);
}

TEST(ChannelInfoGolden, each_input_is_written_back_in_the_one_form) {
  // Visibility and posting policy are kept as whatever text was sent, unlike a member's role, so
  // "hidden" and "mods" come back unchanged. The array row sets each flag to the opposite of its
  // default, which would expose a value read into the wrong kind of slot.
  const Golden cases[] = {
      // Free-text values kept; can_post true and every other bool false when absent.
      {R"({"posting_policy":"mods","visibility":"hidden","space_id":")" SPACE R"("})",
       R"({"space_id":")" SPACE
       R"(","visibility":"hidden","is_default":false,"posting_policy":"mods",)"
       R"("allow_thread_replies":false,"topic":null,"description":null,"read_only":false,"can_post":true})"},
      {R"([")" SPACE R"(","private",true,"admins",true,"t","d",true,false])",
       R"({"space_id":")" SPACE
       R"(","visibility":"private","is_default":true,"posting_policy":"admins",)"
       R"("allow_thread_replies":true,"topic":"t","description":"d","read_only":true,"can_post":false})"},
  };
  expect_golden<ChannelInfo>(cases);

  // Three array values stop before posting_policy at position 3, the first one that is both
  // required and missing. The can_post row shows again that a null is reported ahead of the absent
  // space_id.
  const Refused refused[] = {
      {R"({"space_id":")" SPACE R"(","visibility":"public"})",
       R"(missing field "posting_policy" of struct ChannelInfo)"},
      {R"([")" SPACE R"(","public",false])",
       "invalid length 3, expected struct ChannelInfo with 9 elements"},
      {R"({"can_post":null})", "can_post: null where a value is required"},
  };
  expect_refused<ChannelInfo>(refused);
}

TEST(ModerationGolden, each_input_is_written_back_in_the_one_form) {
  // A short permissions array fills from the front: ["admins","x"] sets send and add_members, and
  // edit_info and pin stay "everyone". The unknown "x" is kept as text. 4294967295 is 2^32 - 1,
  // the largest slow-mode value that fits.
  const Golden cases[] = {
      {R"({"permissions":{}})",
       R"({"permissions":{"send":"everyone","add_members":"everyone","edit_info":"everyone","pin":"everyone"},)"
       R"("slow_mode_seconds":0,"is_owner":false,"can_moderate":false,"can_send":true,)"
       R"("restricted_until":null,"next_send_at":null})"},
      // Both in the array form: the empty permissions array gives every permission "everyone".
      {R"([[],4294967295,true,true,false,"r","n"])",
       R"({"permissions":{"send":"everyone","add_members":"everyone","edit_info":"everyone","pin":"everyone"},)"
       R"("slow_mode_seconds":4294967295,"is_owner":true,"can_moderate":true,"can_send":false,)"
       R"("restricted_until":"r","next_send_at":"n"})"},
      {R"({"permissions":["admins","x"]})",
       R"({"permissions":{"send":"admins","add_members":"x","edit_info":"everyone","pin":"everyone"},)"
       R"("slow_mode_seconds":0,"is_owner":false,"can_moderate":false,"can_send":true,)"
       R"("restricted_until":null,"next_send_at":null})"},
  };
  expect_golden<Moderation>(cases);

  // The permissions key is required even though everything inside it has a default, so {} fails
  // while {"permissions":{}} reads. A negative number and one that is too large get different
  // messages, and an error inside permissions carries the dotted path.
  const Refused refused[] = {
      {"{}", R"(missing field "permissions" of struct Moderation)"},
      {"[]", "invalid length 0, expected struct Moderation with 7 elements"},
      {R"({"permissions":null})", "permissions: null where a value is required"},
      {R"({"permissions":"admins"})",
       "permissions: expected struct ChatPermissions, found a string"},
      {R"({"permissions":{"send":null}})", "permissions.send: null where a value is required"},
      {R"({"permissions":{},"slow_mode_seconds":-1})",
       "slow_mode_seconds: negative integer for an unsigned field"},
      {R"({"permissions":{},"slow_mode_seconds":4294967296})",
       "slow_mode_seconds: integer out of range for an unsigned 32-bit field"},
  };
  expect_refused<Moderation>(refused);
}

TEST(ChatRequestGolden, each_input_is_written_back_in_the_one_form) {
  // The output puts state first whatever the input order, and the array form uses that same order.
  // State is free text, so any string is kept.
  const Golden cases[] = {
      {R"({"by_user_id":")" USER R"(","state":"anything at all"})",
       R"({"state":"anything at all","by_user_id":")" USER R"("})"},
      {R"(["pending",")" USER R"("])", R"({"state":"pending","by_user_id":")" USER R"("})"},
  };
  expect_golden<ChatRequest>(cases);

  // Both fields are required, so leaving out by_user_id fails in either form; in the array it is
  // the value missing at position 1.
  const Refused refused[] = {
      {R"({"state":"pending"})", R"(missing field "by_user_id" of struct ChatRequest)"},
      {R"(["pending"])", "invalid length 1, expected struct ChatRequest with 2 elements"},
  };
  expect_refused<ChatRequest>(refused);
}

}  // namespace
}  // namespace zelto::core
