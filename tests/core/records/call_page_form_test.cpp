// The page form of a call: every key in its fixed order whatever the server left out, absent
// values as null, and a result the client does not know written as "other".

#include "core/records/call_page_form.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/json/json_reader.hpp"

namespace zelto::core {
namespace {

constexpr std::string_view sparse_call =
    R"({"participants":[{"state":"ringing","user_id":"00000000-0000-0000-0000-0000000000c1"}],)"
    R"("created_at":"2024-05-01T10:00:00Z","status":"ended","result":"vanished",)"
    R"("started_by":"00000000-0000-0000-0000-0000000000b1","video":true,)"
    R"("conversation_id":"00000000-0000-0000-0000-0000000000a2",)"
    R"("id":"00000000-0000-0000-0000-0000000000a1"})";

constexpr std::string_view sparse_page_form =
    R"({"id":"00000000-0000-0000-0000-0000000000a1",)"
    R"("conversation_id":"00000000-0000-0000-0000-0000000000a2","video":true,)"
    R"("started_by":"00000000-0000-0000-0000-0000000000b1","status":"ended","result":"other",)"
    R"("end_reason":null,"ended_by":null,"message_id":null,"created_at":"2024-05-01T10:00:00Z",)"
    R"("answered_at":null,"ended_at":null,"duration_seconds":null,"participants":[)"
    R"({"user_id":"00000000-0000-0000-0000-0000000000c1","device_id":null,"state":"ringing",)"
    R"("joined_at":null,"left_at":null,"ringing_at":null,"left_reason":null}],)"
    R"("group":false,"max_participants":0,"joined_count":0})";

TEST(CallPageForm, writes_every_key_in_order_with_absent_values_as_null) {
  auto call = json::read_document<CallInfo>(sparse_call);
  ASSERT_TRUE(call) << call.error().message;
  EXPECT_EQ(call_page_form(*call).json, sparse_page_form);

  // What the page receives reads back as the same call.
  auto back = json::read_document<CallInfo>(sparse_page_form);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(*back, *call);
}

}  // namespace
}  // namespace zelto::core
