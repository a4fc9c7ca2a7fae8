// The folder list through its one table: the server's document reads into the list the page is
// sent, written in table order, whose text reads back as the same list; a folder short of any key
// is refused.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/chat/client/folder_list.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::chat {
namespace {

using namespace core::records_test;

const JsonObject folder_object{
    {"id", quote(id_a)},
    {"position", "3"},
    {"pinned_chat_ids", "[" + quote(id_b) + "]"},
    {"name", R"("Work")"},
    {"icon", R"("briefcase")"},
    {"include_types", R"(["group","channel"])"},
    {"include_spaces", "[" + quote(id_c) + "]"},
    {"include_chat_ids", "[]"},
    {"exclude_chat_ids", "[" + quote(id_b) + "," + quote(id_c) + "]"},
    {"exclude_muted", "true"},
    {"exclude_read", "false"},
    {"exclude_archived", "true"},
};

std::string list_of(const std::string& folder) {
  return R"({"version":12,"folders":[)" + folder + "]}";
}

TEST(FolderListRecord, the_servers_list_writes_in_table_order_and_reads_back_the_same) {
  // Keys in another order and one the client does not know come out in table order without it.
  JsonObject shuffled = folder_object.without("id").set("later", R"({"x":[1]})");
  shuffled = shuffled.set("id", quote(id_a));
  const Golden cases[] = {
      {list_of(folder_object.text()), list_of(folder_object.text())},
      {R"({"folders":[)" + shuffled.text() + R"(],"version":12})", list_of(folder_object.text())},
      {R"({"version":-1,"folders":[]})", R"({"version":-1,"folders":[]})"},
  };
  expect_golden<FolderList>(cases);

  auto list = core::json::read_document<FolderList>(list_of(folder_object.text()));
  ASSERT_TRUE(list) << list.error().message;
  const Folder& folder = list->folders.at(0);
  EXPECT_EQ(folder.position, 3);
  EXPECT_EQ(folder.include_types, (std::vector<std::string>{"group", "channel"}));
  EXPECT_EQ(folder.exclude_chat_ids.size(), 2U);
  EXPECT_TRUE(folder.exclude_muted);
  EXPECT_FALSE(folder.exclude_read);
}

TEST(FolderListRecord, every_key_is_required_and_none_may_be_null) {
  expect_keys_once_and_unknown_skipped<Folder>(folder_object);
  for (const auto& [key, value] : folder_object.fields()) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(reads<Folder>(folder_object.without(key).text()));
    EXPECT_FALSE(reads<Folder>(folder_object.set(key, "null").text()));
  }
  EXPECT_FALSE(reads<FolderList>(R"({"version":1})"));
  EXPECT_FALSE(reads<FolderList>(R"({"version":1,"folders":null})"));
  EXPECT_FALSE(reads<FolderList>(R"({"version":"1","folders":[]})"));
}

}  // namespace
}  // namespace zelto::chat
