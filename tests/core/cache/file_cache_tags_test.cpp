/*
 * Checks the small .chat files that tie a cached attachment to its conversation: writing one,
 * finding attachments by conversation, and losing the tag along with the attachment. Some tests
 * plant tag files by hand to control their exact bytes and names, and the last one goes through
 * the cache's own calls from creating the folder to removing the attachment. A tag that is a link
 * must neither be written through nor believed.
 */
#include "core/store/file_cache_tags.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cache_fixture.hpp"

namespace zelto::core {
namespace {

using namespace cache_testing;

class FileCacheTagsTest : public CacheTest {
 protected:
  // The path of a tag in the folder of user_; tests that need another account pass its id to the
  // cache calls directly.
  fs::path tag_path(const Uuid& attachment) const {
    return cache_chat_tag_path(cache_.root, user_, attachment);
  }
};

TEST_F(FileCacheTagsTest, tag_holds_exactly_the_conversation_id_and_replaces_an_older_one) {
  make_account_dir();
  // The old tag is longer than the 36 characters of an id, so writing over it without cutting it
  // short would leave trailing bytes that the next check sees.
  write_file(tag_path(id(1)), std::string(100, 'x'));
  cache_write_chat_tag(cache_, user_, id(1), id(50));
  EXPECT_EQ(read_file(tag_path(id(1))), "00000000-0000-4000-8000-000000000050");
}

TEST_F(FileCacheTagsTest, tag_writing_leaves_a_link_and_what_it_points_to_alone) {
  make_account_dir();
  const fs::path target = outside() / "target";
  write_file(target, "precious");
  fs::create_symlink(target, tag_path(id(1)));
  cache_write_chat_tag(cache_, user_, id(1), id(50));
  // The target lies outside the cache; writing through the link would have replaced its text with
  // the conversation id.
  EXPECT_EQ(read_file(target), "precious");

  cache_write_chat_tag(cache_, id(901), id(1), id(50));  // no account folder: nothing happens
  EXPECT_FALSE(fs::exists(account_dir(id(901))));
}

TEST_F(FileCacheTagsTest, conversation_attachments_are_those_whose_tag_names_it) {
  make_account_dir();
  const std::string conversation = id(50).to_string();
  const fs::path outside_tag = outside() / "tag";
  write_file(outside_tag, conversation);
  struct Entry {
    std::string name;
    std::string content;
    // Whether the search for id(50) should return this entry's attachment.
    bool named;
  };
  // White space around the id is ignored, but a stray byte after it, 35 of its 36 characters or an
  // empty file do not match. The file name needs both a readable id and the .chat suffix: id(7)
  // without a suffix and id(8) with .part are left out although their content is right.
  const Entry entries[] = {
      {id(1).to_string() + ".chat", conversation, true},
      {id(2).to_string() + ".chat", conversation + "\n", true},
      {id(3).to_string() + ".chat", " \t" + conversation + "\r\n", true},
      {id(4).to_string() + ".chat", id(51).to_string(), false},
      // Any UUID form before the suffix; the answer is the id it names.
      {"00000000000040008000000000000005.chat", conversation, true},
      {"{00000000-0000-4000-8000-000000000006}.chat", conversation, true},
      {"not-an-id.chat", conversation, false},
      {id(7).to_string(), conversation, false},
      {id(8).to_string() + ".part", conversation, false},
      {id(9).to_string() + ".chat", conversation + "\xff", false},
      {id(10).to_string() + ".chat", conversation.substr(0, 35), false},
      {id(11).to_string() + ".chat", "", false},
  };
  for (const Entry& e : entries) write_file(account_dir() / e.name, e.content);
  // The file behind the link holds the right conversation, so only the refusal to follow it keeps
  // id(12) out of the answer.
  fs::create_symlink(outside_tag, account_dir() / (id(12).to_string() + ".chat"));
  fs::create_directory(account_dir() / (id(13).to_string() + ".chat"));

  std::vector<Uuid> found = cache_conversation_attachments(cache_, user_, id(50));
  std::sort(found.begin(), found.end());  // the listing order is the file system's
  EXPECT_EQ(found, (std::vector<Uuid>{id(1), id(2), id(3), id(5), id(6)}));
}

TEST_F(FileCacheTagsTest, written_tag_is_found_again_and_goes_with_the_attachment) {
  // This makes the account folder; without it the writes below would do nothing, as an earlier
  // test shows for a missing folder.
  ASSERT_TRUE(cache_ensure_dir(cache_, user_).ok());
  cache_write_chat_tag(cache_, user_, id(1), id(50));
  cache_write_chat_tag(cache_, user_, id(2), id(51));
  EXPECT_EQ(cache_conversation_attachments(cache_, user_, id(50)), std::vector<Uuid>{id(1)});
  cache_remove_attachment(cache_, user_, id(1));
  EXPECT_TRUE(cache_conversation_attachments(cache_, user_, id(50)).empty());
  // An account without a folder gives an empty answer.
  EXPECT_TRUE(cache_conversation_attachments(cache_, id(901), id(50)).empty());
}

}  // namespace
}  // namespace zelto::core
