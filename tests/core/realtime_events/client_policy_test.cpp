// The client policy: the words of its flags, the absent values, the preview level, the version
// text that never fails the policy, both forms, and the difference between a repeated key in the
// policy answer (refused) and in the "policy.updated" event (the last counts).

#include "core/records/client_policy.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/events/server_event.hpp"
#include "tests/core/realtime_events/event_cases.hpp"

namespace zelto::core {
namespace {

using namespace events_test;

// Reads client policies by wrapping their JSON in a "policy.updated" frame and decoding that; a
// refused frame gives nullopt, so a test asserts the policy before looking into it. Most fields
// may be absent and then take a default, but a value of the wrong type fails the whole policy,
// with the minimum version as the exception. Version texts are also parsed directly, and the last
// test sets the event's reading beside that of a plain document.
std::optional<ClientPolicy> policy_of(const std::string& data) {
  auto event = decoded_as<PolicyUpdated>(frame("policy.updated", data));
  if (!event) return std::nullopt;
  return event->policy;
}

TEST(ClientPolicyRecord, only_the_offline_limit_gives_every_absent_value) {
  auto policy = policy_of(R"({"max_offline_seconds":0})");
  ASSERT_TRUE(policy);
  EXPECT_EQ(*policy, ClientPolicy{});
  // The defaults are spelled out as well, because the comparison with ClientPolicy{} would still
  // pass if a default were changed in the struct.
  EXPECT_TRUE(policy->read_receipts);
  EXPECT_FALSE(policy->calls);
  EXPECT_EQ(policy->push_preview_max, PushPreviewLevel::full);
  EXPECT_TRUE(policy->save_to_device);
  EXPECT_TRUE(policy->delete_chats_for_everyone);
  EXPECT_EQ(policy->desktop_min_version, std::nullopt);
}

TEST(ClientPolicyRecord, flags_are_exact_words) {
  struct Case {
    std::string key;
    std::string value;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    bool (*get)(const ClientPolicy&);
    bool expected;
  };
  auto read_receipts = [](const ClientPolicy& p) { return p.read_receipts; };
  auto calls = [](const ClientPolicy& p) { return p.calls; };
  auto video = [](const ClientPolicy& p) { return p.video_calls; };
  auto lock = [](const ClientPolicy& p) { return p.app_lock; };
  auto save = [](const ClientPolicy& p) { return p.save_to_device; };
  // This flag is true when screenshots are blocked, not when they are allowed.
  auto shots = [](const ClientPolicy& p) { return p.screenshots; };
  auto everyone = [](const ClientPolicy& p) { return p.delete_chats_for_everyone; };
  // For each flag one exact word moves it away from its default, and any other string leaves the
  // default. So "OFF" and " off" keep read receipts on, and "true" keeps calls off. A misspelt
  // word never fails the policy.
  const Case cases[] = {
      {"read_receipts", R"("off")", read_receipts, false},
      {"read_receipts", R"("")", read_receipts, true},
      {"read_receipts", R"("OFF")", read_receipts, true},
      {"read_receipts", R"(" off")", read_receipts, true},
      {"calls", R"("on")", calls, true},
      {"calls", R"("true")", calls, false},
      {"calls", R"("On")", calls, false},
      {"video_calls", R"("on")", video, true},
      {"app_lock", R"("required")", lock, true},
      {"app_lock", R"("required ")", lock, false},
      {"save_to_device", R"("off")", save, false},
      {"save_to_device", R"("on")", save, true},
      {"screenshots", R"("blocked")", shots, true},
      {"screenshots", R"("allowed")", shots, false},
      {"delete_chats_for_everyone", R"("off")", everyone, false},
      {"delete_chats_for_everyone", R"("no")", everyone, true},
  };
  for (const Case& c : cases) {
    // The value brings its own quotes, giving for example {"max_offline_seconds":1,"calls":"on"}.
    // The limit is always included, as a policy without it is refused.
    auto policy = policy_of(R"({"max_offline_seconds":1,")" + c.key + "\":" + c.value + "}");
    ASSERT_TRUE(policy) << c.key << c.value;
    EXPECT_EQ(c.get(*policy), c.expected) << c.key << " " << c.value;
  }
}

TEST(ClientPolicyRecord, what_fails_the_policy) {
  // Only the offline limit is required, but a field that is present must have the right type, so
  // null does not stand for the default here. The offline limit goes up to 18446744073709551615,
  // the largest 64-bit value, and the participant limit up to 4294967295. Unlike the flags, the
  // preview level refuses words it does not know, "Full" among them. The last array has thirteen
  // elements, one more than the policy has fields.
  expect_data_cases(
      "policy.updated",
      {
          {R"({"calls":"on","read_receipts":"off"})", false},
          {R"({"max_offline_seconds":1,"read_receipts":null})", false},
          {R"({"max_offline_seconds":1,"calls":true})", false},
          {R"({"max_offline_seconds":-1})", false},
          {R"({"max_offline_seconds":1.0})", false},
          {R"({"max_offline_seconds":18446744073709551615})", true},
          {R"({"max_offline_seconds":1,"push_preview_max":"name"})", true},
          {R"({"max_offline_seconds":1,"push_preview_max":"Full"})", false},
          {R"({"max_offline_seconds":1,"push_preview_max":null})", false},
          {R"({"max_offline_seconds":1,"call_max_participants":4294967295})", true},
          {R"({"max_offline_seconds":1,"call_max_participants":4294967296})", false},
          {R"({"max_offline_seconds":1,"delete_window_seconds":-1})", false},
          {R"({"max_offline_seconds":1,"delete_window_seconds":1.0})", false},
          {R"({"max_offline_seconds":1,"unknown":{"a":[null]}})", true},
          {"[]", false},
          {"[1,\"on\",\"on\",\"on\",\"on\",\"full\",\"on\",\"on\",0,\"on\",null,0,0]", false},
      });
  std::string message =
      refusal(frame("policy.updated", R"({"max_offline_seconds":1,"push_preview_max":"all"})"));
  // The message must name the event, the refused word and the three allowed ones. Each part is
  // searched for separately, so the wording between them is free.
  for (std::string_view part :
       {"realtime policy.updated: ", "\"all\"", "\"none\"", "\"name\"", "\"full\""}) {
    EXPECT_NE(message.find(part), std::string::npos) << message;
  }
}

TEST(ClientPolicyRecord, the_minimum_version_never_fails_the_policy) {
  struct Case {
    std::string value;
    std::optional<ClientVersion> expected;
  };
  // Each value is raw JSON. Wrong types and unreadable texts give no version and leave the rest of
  // the policy standing, where null or a number in another field could fail it.
  const Case cases[] = {
      {"null", std::nullopt},
      {"7", std::nullopt},
      {"true", std::nullopt},
      {R"([1,2,3])", std::nullopt},
      {R"({"major":1})", std::nullopt},
      {R"("latest")", std::nullopt},
      {R"(" v2.10.0")", ClientVersion{2, 10, 0}},
      {R"("1.2.3")", ClientVersion{1, 2, 3}},
  };
  for (const Case& c : cases) {
    auto policy = policy_of(R"({"max_offline_seconds":1,"desktop_min_version":)" + c.value + "}");
    ASSERT_TRUE(policy) << c.value;
    EXPECT_EQ(policy->desktop_min_version, c.expected) << c.value;
  }
}

TEST(ClientPolicyRecord, version_text_parses_three_short_decimal_parts) {
  struct Case {
    std::string text;
    std::optional<ClientVersion> expected;
  };
  // White space around the text is trimmed, beyond ASCII too, and one lower-case v may lead. Then
  // come exactly three parts of one to four digits: "0003" and 9999 pass, 30000 has five digits
  // and fails. Signs, suffixes, empty parts and inner spaces are refused.
  const Case cases[] = {
      {" v1.2.3 ", ClientVersion{1, 2, 3}},
      {"01.002.0003", ClientVersion{1, 2, 3}},
      {"\xE2\x80\x83\t9999.0.1\xC2\xA0\n", ClientVersion{9999, 0, 1}},
      {"1.2", std::nullopt},
      {"1.2.3.4", std::nullopt},
      {"1.2.3-beta", std::nullopt},
      {"V1.2.3", std::nullopt},
      {"vv1.2.3", std::nullopt},
      {"1.2.30000", std::nullopt},
      {"1..3", std::nullopt},
      {"1.2.", std::nullopt},
      {"+1.2.3", std::nullopt},
      {"1. 2.3", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(version_parse(c.text), c.expected) << c.text;
  EXPECT_EQ(ClientVersion({2, 10, 3}).to_string(), "2.10.3");
  // The parts are kept as numbers, so leading zeros do not come back in the text.
  EXPECT_EQ(version_parse("007.08.9")->to_string(), "7.8.9");
}

TEST(ClientPolicyRecord, reads_from_an_array_that_may_stop_after_any_field) {
  // An array with the first field alone is complete; the other fields take the same defaults as in
  // an object.
  auto one = policy_of("[3600]");
  ASSERT_TRUE(one);
  ClientPolicy expected;
  expected.max_offline_seconds = 3600;
  EXPECT_EQ(*one, expected);

  auto full =
      policy_of(R"([60,"off","on","on","required","name","off","blocked",30,"off","1.2.3",8])");
  ASSERT_TRUE(full);
  auto object = policy_of(
      R"({"max_offline_seconds":60,"read_receipts":"off","calls":"on","video_calls":"on",)"
      R"("app_lock":"required","push_preview_max":"name","save_to_device":"off",)"
      R"("screenshots":"blocked","delete_window_seconds":30,"delete_chats_for_everyone":"off",)"
      R"("desktop_min_version":"1.2.3","call_max_participants":8})");
  ASSERT_TRUE(object);
  // Equality with the object form pins the position of each field in the array. The checks after
  // it guard against both forms losing the same value.
  EXPECT_EQ(*full, *object);
  EXPECT_EQ(full->desktop_min_version, (ClientVersion{1, 2, 3}));
  EXPECT_EQ(full->call_max_participants, 8u);
}

TEST(ClientPolicyRecord, a_repeated_key_fails_the_answer_but_not_the_event) {
  const std::string twice =
      R"({"max_offline_seconds":1,"screenshots":"off","screenshots":"blocked"})";
  // Read as a document of its own, the policy is refused for the repeated key.
  EXPECT_FALSE(json::read_document<ClientPolicy>(twice).ok());
  auto policy = policy_of(twice);
  ASSERT_TRUE(policy);
  // The last value counts: "blocked" sets the flag, while the earlier "off" would have left it
  // false.
  EXPECT_TRUE(policy->screenshots);
}

}  // namespace
}  // namespace zelto::core
