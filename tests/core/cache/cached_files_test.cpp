/*
 * Builds small account folders on disk, asks cached_files about lists of ids and checks which come
 * back and in what order. The fixture aims one sources_ object at the temporary cache and a single
 * account; encrypted() then installs two callbacks, one that says which ids belong to encrypted
 * messages and one that answers with decrypted copies and notes what it was asked. Tests change or
 * copy sources_ to take one source away and see how the answer shrinks. The JSON form of an answer
 * is checked apart from the disk.
 */
#include "core/store/cached_files.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "cache_fixture.hpp"

namespace zelto::core {
namespace {

using namespace cache_testing;

class CachedFilesTest : public CacheTest {
 protected:
  // The folder has to exist before a test lays out files, because write_file reports nothing when
  // its stream cannot open.
  CachedFilesTest() {
    make_account_dir();
    sources_.cache = cache_;
    sources_.cache_account = user_;
  }

  // Attachments of encrypted messages, and those of them with a decrypted copy.
  void encrypted(std::set<Uuid> attachments, std::set<Uuid> with_copy) {
    // The set is captured by value, since the callback runs long after encrypted() has returned.
    sources_.is_e2e_attachment = [attachments](const Uuid& a) { return attachments.count(a) > 0; };
    sources_.decrypted_copies = [this, with_copy](const std::vector<Uuid>& asked) {
      engine_asked_ = asked;
      // The copies are answered in the order asked, not in the order of the set, so a test can
      // tell whose order the final answer follows.
      std::vector<Uuid> out;
      for (const Uuid& a : asked) {
        if (with_copy.count(a)) out.push_back(a);
      }
      return std::optional(out);
    };
  }

  CachedFilesSources sources_;
  // Empty until the decrypted_copies callback runs, which tells "not called" apart from "called
  // with an empty list".
  std::optional<std::vector<Uuid>> engine_asked_;
};

TEST_F(CachedFilesTest, lists_regular_complete_files_of_any_length_in_the_order_asked) {
  write_file(file_path(id(1)), "whatever length");
  write_file(file_path(id(2)), "");
  write_file(cache_part_path(cache_.root, user_, id(3)), "partial");
  fs::create_directory(file_path(id(4)));
  write_file(account_dir() / "inside", "x");
  fs::create_symlink("inside", file_path(id(5)));
  write_file(outside() / "target", "x");
  fs::create_symlink(outside() / "target", file_path(id(6)));
  // The link is resolved from base_/files/<account>, so two steps up reach base_ and the path ends
  // outside the cache.
  fs::create_symlink("../../elsewhere/target", file_path(id(7)));
  write_file(cache_chat_tag_path(cache_.root, user_, id(8)), id(50).to_string());
  const std::vector<Uuid> asked{id(7), id(5), id(2), id(1), id(3), id(4), id(6), id(8), id(1)};

  // id(5) links to a file in its own folder and counts; id(6) and id(7) lead out, id(3) is only
  // partial, id(4) is a folder and id(8) has just a tag. id(1) was asked twice and is answered
  // twice.
  EXPECT_EQ(cached_files(asked, sources_).ids, (std::vector<Uuid>{id(5), id(2), id(1), id(1)}));
}

TEST_F(CachedFilesTest, decrypted_copies_come_first_and_a_cached_one_is_listed_again) {
  encrypted({id(1), id(2), id(3)}, {id(1), id(3)});
  write_file(file_path(id(3)), "x");
  write_file(file_path(id(4)), "x");

  auto answer = cached_files({id(4), id(3), id(2), id(1)}, sources_);
  EXPECT_EQ(engine_asked_, (std::vector<Uuid>{id(3), id(2), id(1)}));
  // First the copies, 3 and 1, then the files on disk, 4 and 3, both in the order asked. id(2) is
  // encrypted but has neither.
  EXPECT_EQ(answer.ids, (std::vector<Uuid>{id(3), id(1), id(4), id(3)}));
}

TEST_F(CachedFilesTest, the_engine_is_opened_only_for_attachments_of_encrypted_messages) {
  // id(9) would be answered by the callback but is not asked for, so its presence alone must not
  // cause a call.
  encrypted({id(9)}, {id(9)});
  write_file(file_path(id(1)), "x");
  EXPECT_EQ(cached_files({id(1)}, sources_).ids, std::vector<Uuid>{id(1)});
  EXPECT_FALSE(engine_asked_);
  EXPECT_TRUE(cached_files({}, sources_).ids.empty());
  EXPECT_FALSE(engine_asked_);
}

TEST_F(CachedFilesTest, whatever_cannot_be_checked_shrinks_the_answer) {
  write_file(file_path(id(1)), "x");
  encrypted({id(1)}, {id(1)});
  sources_.decrypted_copies = [](const std::vector<Uuid>&) {
    return std::optional<std::vector<Uuid>>();  // the engine cannot be opened
  };
  // An empty optional from the callback costs only the decrypted copies; the file on disk is still
  // listed.
  EXPECT_EQ(cached_files({id(1)}, sources_).ids, std::vector<Uuid>{id(1)});

  CachedFilesSources no_account = sources_;
  no_account.cache_account.reset();
  EXPECT_TRUE(cached_files({id(1)}, no_account).ids.empty());
  CachedFilesSources no_cache = sources_;
  no_cache.cache.reset();
  EXPECT_TRUE(cached_files({id(1)}, no_cache).ids.empty());
  CachedFilesSources other_account = sources_;
  other_account.cache_account = id(901);
  EXPECT_TRUE(cached_files({id(1)}, other_account).ids.empty());
}

TEST_F(CachedFilesTest, answer_is_written_as_an_array_of_lower_case_ids) {
  const Uuid upper = *Uuid::parse("AAAAAAAA-0000-4000-8000-00000000000B");
  EXPECT_EQ(cached_files_json({}), "[]");
  EXPECT_EQ(cached_files_json({{upper, id(1)}}),
            R"(["aaaaaaaa-0000-4000-8000-00000000000b","00000000-0000-4000-8000-000000000001"])");
}

}  // namespace
}  // namespace zelto::core
