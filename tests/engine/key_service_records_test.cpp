// Every record of the key service read by one rule: unknown keys skipped; a key given twice, a
// missing required key or a misplaced null refused; the array form; canonical base64.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/e2e/e2e_config.hpp"
#include "core/e2e/group_requests.hpp"
#include "core/e2e/inbox_records.hpp"
#include "core/e2e/key_directory.hpp"
#include "core/e2e/key_packages.hpp"
#include "core/e2e/link_relay.hpp"
#include "core/e2e/my_devices.hpp"
#include "core/e2e/recovery.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::e2e {
namespace {

// Gives each record type a function of the same shape, so one table can hold readers of many
// types. Value and error are both dropped: a refused text shows only that something in it was
// refused, not what. A refused row therefore proves its point only when the rest of its text is
// readable.
template <class T>
bool reads(const std::string& text) {
  return core::json::read_document<T>(text).ok();
}

// One row: a text, the record type it is read as, carried by the chosen instantiation of reads,
// and the expected verdict. The text is an owned string because many rows are joined at run time
// from the shared pieces below.
struct Case {
  const char* what;
  std::function<bool(const std::string&)> reader;
  std::string text;
  bool readable;
};

// A whole object that must end in its closing brace: the extra-key row cuts the last character off
// and appends `,"extra":1}`. A space or line break after the brace would make that row malformed.
const std::string welcome =
    R"({"id":"11111111-1111-4111-8111-111111111111","conversation_id":)"
    R"("22222222-2222-4222-8222-222222222222","epoch":3,"seq":9,"data":"AAEC"})";
// Members only, with no braces and no comma at either end, so each user supplies both. "kind" and
// "created_at" are left out on purpose: rows vary the first and drop the second.
const std::string item_head =
    R"("conversation_id":"22222222-2222-4222-8222-222222222222","seq":4,"epoch":1,)"
    R"("sender_id":"33333333-3333-4333-8333-333333333333","data":"AAEC")";
// Joined during static initialisation, which runs in order of definition within a file, so
// item_head has to stay above it. The four optional members are absent here, so the readable inbox
// row also covers an item without them.
const std::string item =
    R"({"kind":"application",)" + item_head + R"(,"created_at":"2025-01-01T00:00:00Z"})";
// Placed in the directory rows both as an element of a "devices" member and inside the directory's
// array form. Its suite fits 16 bits; the row for a suite that does not spells out its own device
// with 70000.
const std::string device =
    R"({"device_id":"44444444-4444-4444-8444-444444444444","user_id":)"
    R"("33333333-3333-4333-8333-333333333333","suite":16,"signature_key":"AAEC",)"
    R"("certificate":"AAEC"})";
// "AAEC" is four characters for exactly three bytes, so it needs no padding and leaves no bits
// over. The refused account key rows each break one part of that: the alphabet, the padding, or
// the unused bits.
const std::string account_key =
    R"({"id":"55555555-5555-4555-8555-555555555555","public_key":"AAEC"})";
// Again members without braces; a user puts "id" and a comma before it. The times are just "t", so
// the readable link row also shows that reading a link does not check the form of a time.
const std::string link_tail =
    R"("new_device_id":"44444444-4444-4444-8444-444444444444","created_at":"t","expires_at":"t")";
// Holds every member that the refused device rows take away or set to null, so this readable text
// is what those rows are measured against.
const std::string my_device =
    R"({"device_id":"44444444-4444-4444-8444-444444444444","name":"n","platform":"p",)"
    R"("app_version":"v","created_at":"t","last_used_at":"t","signed_in":true,"current":false})";

TEST(KeyServiceRecords, read_by_the_one_rule) {
  // The array form goes by position: ["off",16,5,true] fills mode, suite, max_group_devices and
  // required. Trailing optional fields may be left off: a directory of three values reads without
  // revoked_devices, one of two lacks devices and is refused. Optional does not mean nullable:
  // revoked_devices may be absent but not null, while account_key may be null. Limits are met just
  // past the edge, such as suite 65536 where 65535 is the largest 16-bit value. In "AB==" the B is
  // 000001, whose last four bits belong to no byte and must be zero.
  const Case cases[] = {
      // Config
      {"config", reads<Config>, R"({"mode":"all","suite":1,"max_group_devices":50})", true},
      {"config, unknown key skipped", reads<Config>,
       R"({"mode":"dms","suite":16,"max_group_devices":5,"x":{"y":[1]}})", true},
      {"config, other mode", reads<Config>, R"({"mode":"some","suite":16,"max_group_devices":5})",
       false},
      {"config, suite beyond 16 bits", reads<Config>,
       R"({"mode":"dms","suite":65536,"max_group_devices":5})", false},
      {"config, null required", reads<Config>,
       R"({"mode":"dms","suite":16,"max_group_devices":5,"required":null})", false},
      {"config, key twice", reads<Config>,
       R"({"mode":"dms","mode":"dms","suite":16,"max_group_devices":5})", false},
      {"config, array form", reads<Config>, R"(["off",16,5,true])", true},
      {"config, missing suite", reads<Config>, R"({"mode":"dms","max_group_devices":5})", false},
      // Inbox
      {"inbox", reads<Inbox>,
       R"({"more":false,"welcomes":[)" + welcome + R"(],"items":[)" + item + "]}", true},
      {"inbox without more", reads<Inbox>, R"({"welcomes":[],"items":[]})", false},
      {"welcome with an extra key", reads<Welcome>,
       welcome.substr(0, welcome.size() - 1) + R"(,"extra":1})", true},
      {"welcome, unpadded data", reads<Welcome>,
       R"({"id":"11111111-1111-4111-8111-111111111111","conversation_id":)"
       R"("22222222-2222-4222-8222-222222222222","epoch":3,"seq":9,"data":"AAE"})",
       false},
      {"welcome, upper-case and braced ids", reads<Welcome>,
       R"({"id":"{11111111-1111-4111-8111-11111111111A}","conversation_id":)"
       R"("urn:uuid:22222222-2222-4222-8222-222222222222","epoch":3,"seq":9,"data":"AAEC"})",
       true},
      {"item, every optional null", reads<Item>,
       R"({"kind":"commit",)" + item_head +
           R"(,"created_at":"x","sender_device_id":null,"client_msg_id":null,)"
           R"("message_seq":null,"message_id":null})",
       true},
      {"item, other kind", reads<Item>,
       R"({"kind":"proposal",)" + item_head + R"(,"created_at":"x"})", false},
      {"item without created_at", reads<Item>, R"({"kind":"commit",)" + item_head + "}", false},
      {"item, fractional seq", reads<Item>,
       R"({"kind":"commit","conversation_id":"22222222-2222-4222-8222-222222222222",)"
       R"("seq":1.5,"epoch":1,"sender_id":"33333333-3333-4333-8333-333333333333",)"
       R"("data":"AAEC","created_at":"x"})",
       false},
      {"item, seq beyond 63 bits", reads<Item>,
       R"({"kind":"commit","conversation_id":"22222222-2222-4222-8222-222222222222",)"
       R"("seq":18446744073709551615,"epoch":1,"sender_id":)"
       R"("33333333-3333-4333-8333-333333333333","data":"AAEC","created_at":"x"})",
       false},
      // Directory
      {"directory without revoked_devices", reads<Directory>,
       R"({"user_id":"33333333-3333-4333-8333-333333333333","account_key":)" + account_key +
           R"(,"devices":[)" + device + "]}",
       true},
      {"directory, null account key", reads<Directory>,
       R"({"user_id":"33333333-3333-4333-8333-333333333333","account_key":null,"devices":[]})",
       true},
      {"directory, null devices", reads<Directory>,
       R"({"user_id":"33333333-3333-4333-8333-333333333333","devices":null})", false},
      {"directory, null revoked devices", reads<Directory>,
       R"({"user_id":"33333333-3333-4333-8333-333333333333","devices":[],)"
       R"("revoked_devices":null})",
       false},
      {"directory, array of three", reads<Directory>,
       R"(["33333333-3333-4333-8333-333333333333",null,[)" + device + "]]", true},
      {"directory, array of two", reads<Directory>,
       R"(["33333333-3333-4333-8333-333333333333",null])", false},
      {"device, suite beyond 16 bits", reads<Device>,
       R"({"device_id":"44444444-4444-4444-8444-444444444444","user_id":)"
       R"("33333333-3333-4333-8333-333333333333","suite":70000,"signature_key":"AAEC",)"
       R"("certificate":"AAEC"})",
       false},
      {"account key, url-safe base64", reads<AccountKeyInfo>,
       R"({"id":"55555555-5555-4555-8555-555555555555","public_key":"-_8="})", false},
      {"account key, trailing bits set", reads<AccountKeyInfo>,
       R"({"id":"55555555-5555-4555-8555-555555555555","public_key":"AB=="})", false},
      {"account key, missing padding", reads<AccountKeyInfo>,
       R"({"id":"55555555-5555-4555-8555-555555555555","public_key":"AA"})", false},
      // Key packages
      {"free", reads<Free>, R"({"free":24})", true},
      {"free, negative", reads<Free>, R"({"free":-1})", false},
      {"claimed without items", reads<Claimed>, R"({})", false},
      {"claimed, item without key_package", reads<Claimed>,
       R"({"items":[{"user_id":"33333333-3333-4333-8333-333333333333",)"
       R"("device_id":"44444444-4444-4444-8444-444444444444"}]})",
       false},
      {"claimed, item as an array", reads<Claimed>,
       R"({"items":[["33333333-3333-4333-8333-333333333333",)"
       R"("44444444-4444-4444-8444-444444444444","AAEC"]]})",
       true},
      // Devices of the account
      {"my devices", reads<MyDevices>, R"({"items":[)" + my_device + "]}", true},
      {"my device without last_used_at", reads<MyDevices>,
       R"({"items":[{"device_id":"44444444-4444-4444-8444-444444444444","name":"n",)"
       R"("platform":"p","app_version":"v","created_at":"t","signed_in":true,"current":false}]})",
       false},
      {"my device, null name", reads<MyDevice>,
       R"({"device_id":"44444444-4444-4444-8444-444444444444","name":null,"platform":"p",)"
       R"("app_version":"v","created_at":"t","last_used_at":"t","signed_in":true,"current":false})",
       false},
      // Links and recovery
      {"link without name, platform and answered", reads<Link>,
       R"({"id":"66666666-6666-4666-8666-666666666666",)" + link_tail + "}", true},
      {"links, a link without expires_at", reads<Links>,
       R"({"items":[{"id":"66666666-6666-4666-8666-666666666666",)"
       R"("new_device_id":"44444444-4444-4444-8444-444444444444","created_at":"t"}]})",
       false},
      {"link, null name", reads<Link>,
       R"({"id":"66666666-6666-4666-8666-666666666666","device_name":null,)" + link_tail + "}",
       false},
      {"frames", reads<LinkFrames>, R"({"items":[{"seq":2,"blob":"AAEC"},[3,"AA=="]]})", true},
      {"seq", reads<Seq>, R"({"seq":7})", true},
      {"recovery", reads<Recovery>, R"({"blob":"AAEC","version":2})", true},
      {"recovery without version", reads<Recovery>, R"({"blob":"AAEC"})", false},
      {"recovery, two values", reads<Recovery>, R"({"blob":"AAEC","version":2} {})", false},
      // A chat's group
      {"accepted", reads<Accepted>, R"({"epoch":3})", true},
      {"accepted without an epoch", reads<Accepted>, R"({"epoch":null,"other":1})", true},
      {"accepted, fractional epoch", reads<Accepted>, R"({"epoch":1.5})", false},
      {"group", reads<Group>,
       R"({"conversation_id":"22222222-2222-4222-8222-222222222222","group_id":"AAEC",)"
       R"("suite":16,"epoch":2,"last_seq":9})",
       true},
      {"group without a group yet", reads<Group>,
       R"({"conversation_id":"22222222-2222-4222-8222-222222222222","group_id":null,)"
       R"("epoch":0,"last_seq":0})",
       true},
      {"group as an array", reads<Group>,
       R"(["22222222-2222-4222-8222-222222222222","AAEC",1,2,9])", true},
      {"group without last_seq", reads<Group>,
       R"({"conversation_id":"22222222-2222-4222-8222-222222222222","epoch":0})", false},
      {"group, suite beyond 16 bits", reads<Group>,
       R"({"conversation_id":"22222222-2222-4222-8222-222222222222","suite":65536,)"
       R"("epoch":0,"last_seq":0})",
       false},
      {"group, group id with bits left over", reads<Group>,
       R"({"conversation_id":"22222222-2222-4222-8222-222222222222","group_id":"AAF=",)"
       R"("epoch":0,"last_seq":0})",
       false},
      {"group info", reads<Gi>, R"({"group_info":"AAEC"})", true},
      {"group info, null", reads<Gi>, R"({"group_info":null})", false},
  };
  // EXPECT keeps the loop going after a wrong row, so one run reports every row that differs; the
  // trace and the printed text tell which one it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.reader(c.text), c.readable) << c.text;
  }
}

// The start and commit bodies leave out what a journaled commit does not have, never null.
TEST(KeyServiceRecords, start_and_commit_bodies_write_only_what_they_hold) {
  // Each field gets different bytes, so two fields swapped in a body would change the text. In
  // base64, 1,2,3 becomes "AQID" without padding, and the single byte 4 (00000100) splits into
  // 000001 and 000000, giving "BA==".
  const crypto::Bytes id{1, 2, 3};
  const crypto::Bytes commit{4};
  // Raw bytes that hide the JSON text of the same name at namespace scope for the rest of this
  // test.
  const crypto::Bytes welcome{5};
  const crypto::Bytes info{6};
  const struct {
    const char* what;
    std::string body;
    // Compared character by character, so the order of the keys and the lack of spaces are fixed
    // here too, not just which keys are present.
    const char* expected;
  } cases[] = {
      {"start with everything", start_request_body({id, 16, commit, welcome, info}),
       R"({"group_id":"AQID","suite":16,"commit":"BA==","welcome":"BQ==","group_info":"Bg=="})"},
      {"start alone", start_request_body({id, 1, std::nullopt, std::nullopt, info}),
       R"({"group_id":"AQID","suite":1,"group_info":"Bg=="})"},
      {"commit with a Welcome", commit_request_body({commit, welcome, std::nullopt}),
       R"({"commit":"BA==","welcome":"BQ=="})"},
      {"commit alone", commit_request_body({commit, std::nullopt, std::nullopt}),
       R"({"commit":"BA=="})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.body, c.expected);
  }
}

// The table above checks only whether a text is readable; here the values that come out are
// checked as well.
TEST(KeyServiceRecords, a_link_reads_its_defaults_and_an_item_its_fields) {
  auto link = core::json::read_document<Link>(R"({"id":"66666666-6666-4666-8666-666666666666",)" +
                                              link_tail + "}");
  // ASSERT, not EXPECT: the lines below reach into the result, which holds a record only when the
  // read succeeded.
  ASSERT_TRUE(link.ok());
  EXPECT_EQ(link->device_name, "");
  EXPECT_EQ(link->platform, "");
  EXPECT_FALSE(link->answered);

  // Two of the four optional members are given and two left out, so both outcomes are seen in one
  // item.
  auto read = core::json::read_document<Item>(
      R"({"kind":"application",)" + item_head +
      R"(,"created_at":"2025-01-01T00:00:00Z","client_msg_id":)"
      R"("77777777-7777-4777-8777-777777777777","message_seq":12})");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->kind, ItemKind::application);
  // The four characters of "AAEC" carry 000000 000000 000100 000010, which regroup into the bytes
  // 0, 1 and 2.
  EXPECT_EQ(read->data, (crypto::Bytes{0, 1, 2}));
  // Differs from the item's own seq, 4, so mixing up the two numbers would show.
  EXPECT_EQ(read->message_seq, 12);
  EXPECT_FALSE(read->message_id);
  EXPECT_FALSE(read->sender_device_id);
  // An item's key is its conversation id, a colon and its seq: the 4 from item_head, not the
  // message_seq of 12.
  EXPECT_EQ(inbox_entry_key(*read), "22222222-2222-4222-8222-222222222222:4");

  // A Welcome is keyed by its own id after "w:", with its conversation and seq left out. A UUID's
  // text starts with a hex digit, so such a key cannot equal an item's.
  auto joined = core::json::read_document<Welcome>(welcome);
  ASSERT_TRUE(joined.ok());
  EXPECT_EQ(inbox_entry_key(*joined), "w:11111111-1111-4111-8111-111111111111");
}

}  // namespace
}  // namespace zelto::e2e
