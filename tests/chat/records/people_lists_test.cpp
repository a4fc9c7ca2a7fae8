// Contacts and blocked people through their one table each: the server's record reads into the
// one the page is sent, written in table order, and reads back the same; the source is one of its
// two words, byte for byte, and a record that does not read leaves the target as it was.

#include <string>

#include <gtest/gtest.h>

#include "core/chat/client/people_lists.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::chat {
namespace {

using namespace core::records_test;

const JsonObject contact_object{
    {"user", user_object.text()},
    {"source", R"("chat")"},
    {"added_at", R"("2024-05-01T10:00:00Z")"},
};

const JsonObject blocked_object{
    {"user", user_object.text()},
    {"blocked_at", R"("2024-05-02T10:00:00.5+02:00")"},
};

TEST(PeopleListsRecord, contacts_and_blocks_write_in_table_order_and_read_back_the_same) {
  // The page's user form is the written one; the records read back equal through it.
  const std::string user =
      core::json::to_json(*core::json::read_document<core::User>(user_object.text()));
  const JsonObject contact_written = contact_object.set("user", user);
  const JsonObject added = contact_written.set("source", R"("added")");
  const Golden contacts[] = {
      {contact_object.text(), contact_written.text()},
      {added.text(), added.text()},
      {contact_object.without("user").set("ignored", "[]").set("user", user_object.text()).text(),
       contact_written.text()},
  };
  expect_golden<Contact>(contacts);
  const Golden blocks[] = {
      {blocked_object.text(), blocked_object.set("user", user).text()},
  };
  expect_golden<BlockedPerson>(blocks);
}

TEST(PeopleListsRecord, every_key_is_required_and_the_source_is_one_of_its_two_words) {
  expect_keys_once_and_unknown_skipped<Contact>(contact_object);
  expect_keys_once_and_unknown_skipped<BlockedPerson>(blocked_object);
  for (const JsonObject* record : {&contact_object, &blocked_object}) {
    for (const auto& [key, value] : record->fields()) {
      SCOPED_TRACE(key);
      const bool contact = record == &contact_object;
      const std::string missing = record->without(key).text();
      const std::string null = record->set(key, "null").text();
      EXPECT_FALSE(contact ? reads<Contact>(missing) : reads<BlockedPerson>(missing));
      EXPECT_FALSE(contact ? reads<Contact>(null) : reads<BlockedPerson>(null));
    }
  }
  for (const char* source : {R"("Chat")", R"("added ")", R"("")", "1"}) {
    SCOPED_TRACE(source);
    EXPECT_FALSE(reads<Contact>(contact_object.set("source", source).text()));
  }

  // A list item that fails keeps what the target held.
  Contact held;
  held.added_at = "kept";
  auto document = core::json::Document::parse(contact_object.set("source", R"("x")").text());
  ASSERT_TRUE(document);
  core::json::Reader reader(*document);
  EXPECT_FALSE(read_json(reader, held));
  EXPECT_EQ(held.added_at, "kept");
}

}  // namespace
}  // namespace zelto::chat
