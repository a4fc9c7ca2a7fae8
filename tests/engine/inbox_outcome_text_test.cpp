// The text form of the group client's answer for one inbox entry, as the log line of a Welcome
// that was not applied shows it.

#include <gtest/gtest.h>

#include "core/e2e/inbox_outcome_text.hpp"

namespace zelto::e2e {
namespace {

namespace inbox = chat_e2e::inbox;

TEST(InboxOutcomeText, names_the_variant_and_its_fields_in_order) {
  const struct {
    chat_e2e::InboxOutcome outcome;
    const char* expected;
  } cases[] = {
      {inbox::Duplicate{"w:1"}, R"(Duplicate { item_id: "w:1" })"},
      {inbox::Refused{"w:2", "a \"quoted\" reason\n"},
       R"(Refused { item_id: "w:2", reason: "a \"quoted\" reason\n" })"},
      {inbox::Joined{"w:3", {1, 250}, 4},
       R"(Joined { item_id: "w:3", group_id: [1, 250], epoch: 4 })"},
      {inbox::NeedKeys{"c:1", {"a", "b"}}, R"(NeedKeys { item_id: "c:1", user_ids: ["a", "b"] })"},
      {inbox::MembersChanged{"c:2", {7}, 2, {"x"}, {}},
       R"(MembersChanged { item_id: "c:2", group_id: [7], epoch: 2, added: ["x"], removed: [] })"},
      {inbox::Message{"c:3", 12}, R"(Message { item_id: "c:3", inbox_id: 12 })"},
      {inbox::RemovedFromGroup{"c:4", {}}, R"(RemovedFromGroup { item_id: "c:4", group_id: [] })"},
      {inbox::Failed{"c:5", "tab\there"}, R"(Failed { item_id: "c:5", reason: "tab\there" })"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inbox_outcome_text(c.outcome), c.expected);
  }
}

}  // namespace
}  // namespace zelto::e2e
