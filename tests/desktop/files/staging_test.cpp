/*
 * Checks the registry that holds files between being picked and being sent. Adding a file gives
 * back a record with a token; get looks at the entry in place, while take and take_all remove it
 * and hand it over. Staged bytes are shared through a pointer, so the tests compare addresses to
 * prove that nothing was copied. A replaceable clock lets the expiry test run without waiting.
 */
#include "desktop/files/staging.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/json/json_writer.hpp"
#include "desktop/commands/files/staged_files_take.hpp"

namespace zelto::desktop {
namespace {

using Clock = std::chrono::steady_clock;

// The contents are irrelevant; what counts is that each call allocates a separate buffer, whose
// address identifies it.
StagedBytes bytes_of(std::size_t size) {
  return std::make_shared<const std::vector<std::uint8_t>>(size, std::uint8_t{7});
}

// A registry on a clock the test moves.
struct ClockedStaging {
  // The lambda reads this field through the object's address, so moving it forward is seen at
  // once, and the struct must stay where it was built.
  Clock::time_point now{};
  Staging staging{[this] { return now; }};
};

std::string code_of(const core::CoreError& error) { return std::string(core::err_code(error)); }

// The limit counts entries held, not entries ever added: the 51st add fails, one take frees a
// slot, and the next add succeeds. A spent token is then unknown.
TEST(Staging, holds_fifty_files_and_makes_room_as_they_are_taken) {
  Staging staging;
  std::vector<core::Uuid> tokens;
  for (int i = 0; i < 50; ++i) tokens.push_back(staging.add(bytes_of(1), "a.txt", 1)->token);
  auto refused = staging.add(bytes_of(1), "a.txt", 1);
  ASSERT_FALSE(refused);
  EXPECT_EQ(code_of(refused.error()), "file.too_many_staged");

  ASSERT_TRUE(staging.take(tokens[3]));
  EXPECT_TRUE(staging.add(bytes_of(1), "a.txt", 1));
  auto again = staging.take(tokens[3]);
  ASSERT_FALSE(again);
  EXPECT_EQ(code_of(again.error()), "file.not_staged");
}

TEST(Staging, an_insert_drops_entries_an_hour_old) {
  ClockedStaging s;
  auto old = s.staging.add(bytes_of(1), "old.txt", 1)->token;
  s.now += std::chrono::seconds(1800);
  auto younger = s.staging.add(bytes_of(1), "young.txt", 1)->token;
  s.now += std::chrono::seconds(1800);
  // Age alone drops nothing; the next insert does.
  EXPECT_TRUE(s.staging.get(old));
  // The old entry is now exactly 3600 seconds of age and the younger one 1800, so the hour is
  // inclusive: reaching it is enough to be dropped.
  EXPECT_TRUE(s.staging.add(bytes_of(1), "new.txt", 1));
  EXPECT_FALSE(s.staging.take(old));
  EXPECT_TRUE(s.staging.take(younger));
}

// A preview needs both a suitable type and a size of at most 20 MiB: "edge.jpg" at exactly
// 20'971'520 bytes has one. SVG gets none although it is an image.
TEST(Staging, names_its_record_with_a_type_and_a_preview_rule) {
  struct Case {
    std::string name;
    std::uint64_t size;
    std::string type;
    bool preview;
  };
  const std::vector<Case> cases = {
      {"x.PNG", 1'000, "image/png", true},          {"big.png", 25'000'000, "image/png", false},
      {"edge.jpg", 20'971'520, "image/jpeg", true}, {"a.gif", 1'000, "image/gif", true},
      {"a.svg", 1'000, "image/svg+xml", false},     {"clip.mp4", 1'000, "video/mp4", false},
  };
  Staging staging;
  for (const Case& c : cases) {
    // The folder does not exist, so the record has to come from the given name and size alone.
    auto file = staging.add(std::filesystem::path("/nowhere") / c.name, c.name, c.size);
    ASSERT_TRUE(file) << c.name;
    EXPECT_EQ(file->content_type, c.type) << c.name;
    EXPECT_EQ(file->preview, c.preview) << c.name;
  }

  auto file = staging.add(bytes_of(3), "x.PNG", 3);
  core::json::Writer writer;
  write_json(writer, *file);
  // The whole text is compared, which fixes the order of the keys as well as their values.
  EXPECT_EQ(writer.take(),
            R"({"token":")" + file->token.to_string() +
                R"(","name":"x.PNG","size":3,"content_type":"image/png","preview":true})");
}

TEST(Staging, hands_over_the_same_bytes_and_reads_in_place) {
  Staging staging;
  StagedBytes bytes = bytes_of(4);
  auto token = staging.add(bytes, "a.bin", 4)->token;
  auto peeked = staging.get(token);
  ASSERT_TRUE(peeked);
  EXPECT_EQ(std::get<StagedBytes>(peeked->source).get(), bytes.get());
  auto taken = staging.take(token);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->name, "a.bin");
  EXPECT_EQ(taken->size, 4u);
  EXPECT_EQ(std::get<StagedBytes>(taken->source).get(), bytes.get());
  EXPECT_FALSE(staging.get(token));
}

// The command helpers must pass on the same pointer that was staged, for one file and for an album
// alike.
TEST(Staging, hands_staged_bytes_to_a_send_without_a_copy) {
  Staging staging;
  StagedBytes one = bytes_of(4);
  StagedBytes two = bytes_of(2);
  const auto first = staging.add(one, "one.bin", 4)->token;
  const auto second = staging.add(two, "two.bin", 2)->token;
  const auto third = staging.add(bytes_of(1), "three.bin", 1)->token;

  auto file = staging_take(staging, first);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->name, "one.bin");
  EXPECT_EQ(std::get<StagedBytes>(file->source).get(), one.get());
  auto album = staging_take_all(staging, {second, third});
  ASSERT_TRUE(album);
  ASSERT_EQ(album->size(), 2u);
  EXPECT_EQ(std::get<StagedBytes>((*album)[0].source).get(), two.get());
}

TEST(Staging, takes_an_album_whole_or_not_at_all) {
  Staging staging;
  auto a = staging.add(bytes_of(1), "a.png", 1)->token;
  auto b = staging.add(bytes_of(1), "b.png", 1)->token;
  const core::Uuid missing = *core::Uuid::parse("00000000-0000-4000-8000-000000000001");

  // Valid tokens stand before the missing one, so removing entries while still checking would lose
  // them. Both must survive each refusal.
  for (const std::vector<core::Uuid>& tokens :
       {std::vector{b, missing}, std::vector{a, missing, a}, std::vector{missing}}) {
    auto taken = staging.take_all(tokens);
    ASSERT_FALSE(taken);
    EXPECT_EQ(code_of(taken.error()), "file.not_staged");
    EXPECT_TRUE(staging.get(a) && staging.get(b));
  }
  // Asked for in the reverse of the staging order, to show that the answer follows the request.
  const std::vector<core::Uuid> album{b, a};
  auto taken = staging.take_all(album);
  ASSERT_TRUE(taken);
  ASSERT_EQ(taken->size(), 2u);
  EXPECT_EQ((*taken)[0].name, "b.png");
  EXPECT_EQ((*taken)[1].name, "a.png");
  EXPECT_FALSE(staging.get(a));

  // A token given twice yields its file once.
  auto c = staging.add(bytes_of(1), "c.png", 1)->token;
  auto twice = staging.take_all(std::vector{c, c});
  ASSERT_TRUE(twice);
  ASSERT_EQ(twice->size(), 1u);
  EXPECT_EQ((*twice)[0].name, "c.png");
  EXPECT_FALSE(staging.get(c));
}

// A second save of the same attachment replaces the first path.
TEST(Staging, remembers_the_last_place_each_attachment_was_saved) {
  Staging staging;
  const core::Uuid id = *core::Uuid::parse("00000000-0000-4000-8000-0000000000aa");
  EXPECT_FALSE(staging.saved_path(id));
  staging.record_saved(id, "/tmp/one.pdf");
  staging.record_saved(id, "/tmp/two.pdf");
  EXPECT_EQ(staging.saved_path(id), std::filesystem::path("/tmp/two.pdf"));
}

}  // namespace
}  // namespace zelto::desktop
