// Picking sticker files in the dialog: which of the chosen files are staged, with what, and
// what a full staging registry does to the rest. Nobody needs to be signed in.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop/commands/stickers/sticker_add_commands.hpp"
#include "desktop/files/file_dialogs.hpp"
#include "desktop/files/staging.hpp"
#include "tests/support/shell_harness.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::Answer;

// Runs sticker_pick through a shell harness whose file dialog answers at once with a prepared list
// of paths. The tests create files of chosen sizes in a temporary folder, list them in the dialog
// and check the JSON answer, the staging registry or both. Registry and dialog are shared with the
// harness, so a test can fill the one or change the other before it calls. A cancel drops the
// callback uncalled, and the command still has to answer.
struct StickerDialog final : FileDialogs {
  std::vector<fs::path> chosen;
  std::vector<FileFilter> filters;
  bool cancel = false;

  void open_files(const std::string&, PathsChosen answer) override { answer({}); }
  void open_filtered_files(const std::string&, const FileFilter& filter,
                           PathsChosen answer) override {
    filters.push_back(filter);
    if (!cancel) answer(chosen);
  }
  void open_picture(const std::string&, PathChosen answer) override { answer(std::nullopt); }
  void save_file(const std::string&, const SaveDialogRequest&, PathChosen answer) override {
    answer(std::nullopt);
  }
};

class StickerPick : public ::testing::Test {
 protected:
  StickerPick() {
    std::random_device seed;
    // The random suffix keeps runs at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("zelto-sticker-pick-" + std::to_string(seed()));
    fs::create_directories(folder_);
    h_.states.register_staging(staging_);
    h_.context.file_dialogs = dialog_;
    h_.use(sticker_add_command_handlers(h_.context));
  }
  ~StickerPick() override {
    std::error_code ec;
    // With an error code a failed removal is reported and not thrown; an exception leaving a
    // destructor would end the program.
    fs::remove_all(folder_, ec);
  }

  // A sparse file of that size: only its metadata is ever read.
  fs::path file(const std::string& name, std::uintmax_t size) {
    const fs::path path = folder_ / name;
    // resize_file needs an existing file, so an empty one is made first.
    std::ofstream(path).close();
    fs::resize_file(path, size);
    return path;
  }

  // The call blocks this thread, so a second one runs the work queued for the main thread until
  // the answer is there. It has to be joined before it goes out of scope: destroying a joinable
  // std::thread ends the program.
  Answer pick() {
    std::atomic<bool> done{false};
    std::thread main([&] {
      while (!done) {
        if (h_.run_main() == 0) std::this_thread::yield();
      }
    });
    Answer answer = h_.call("sticker_pick");
    done = true;
    main.join();
    return answer;
  }

  testing_support::ShellHarness h_;
  std::shared_ptr<Staging> staging_ = std::make_shared<Staging>();
  std::shared_ptr<StickerDialog> dialog_ = std::make_shared<StickerDialog>();
  fs::path folder_;
};

TEST_F(StickerPick, keeps_pictures_up_to_20_mib_and_files_that_are_stickers_already) {
  struct Case {
    std::string name;
    std::uintmax_t size;
    bool kept;
    std::string content_type;
    bool preview;
  };
  // Pictures may have up to 20 × 1,048,576 = 20,971,520 bytes, so moving.gif just fits and
  // huge.webp is one byte over. A WebM file of 524,288 bytes is kept and one of 600,000 is not.
  // big.PNG shows that the case of the extension does not matter.
  const Case cases[] = {
      {"photo.jpg", 3'000'000, true, "image/jpeg", true},
      {"big.PNG", 19'000'000, true, "image/png", true},
      {"moving.gif", 20'971'520, true, "image/gif", true},
      {"anim.tgs", 100'000, true, "application/x-tgsticker", false},
      {"clip.webm", 524'288, true, "video/webm", false},
      {"empty.png", 0, false, "", false},
      {"clip2.webm", 600'000, false, "", false},
      {"huge.jpeg", 25'000'000, false, "", false},
      {"huge.webp", 20'971'521, false, "", false},
      {"notes.txt", 10, false, "", false},
  };
  for (const auto& c : cases) dialog_->chosen.push_back(file(c.name, c.size));
  // Never created: a path that is gone is left out and does not fail the pick.
  dialog_->chosen.push_back(folder_ / "gone.png");

  Answer answer = pick();
  ASSERT_TRUE(answer.ok) << answer.value;
  ASSERT_TRUE(answer.value.is_array());
  std::vector<json> kept;
  for (const auto& c : cases) {
    if (!c.kept) continue;
    kept.push_back({{"name", c.name},
                    {"size", c.size},
                    {"content_type", c.content_type},
                    {"preview", c.preview}});
  }
  ASSERT_EQ(answer.value.size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(kept[i].dump());
    json staged = answer.value[i];
    // The token is new for each staged file, so it is looked up in the registry and then removed
    // before the rest is compared.
    ASSERT_TRUE(staging_->get(*core::Uuid::parse(staged["token"].get<std::string>())));
    staged.erase("token");
    EXPECT_EQ(staged, kept[i]);
  }
  ASSERT_EQ(dialog_->filters.size(), 1u);
  EXPECT_EQ(dialog_->filters[0].name, "Stickers and pictures");
  EXPECT_EQ(dialog_->filters[0].extensions,
            (std::vector<std::string>{"png", "webp", "jpg", "jpeg", "gif", "tgs", "webm"}));
}

TEST_F(StickerPick, a_cancelled_dialog_answers_an_empty_array) {
  dialog_->cancel = true;
  dialog_->chosen = {file("a.png", 10)};
  EXPECT_EQ(pick(), (Answer{true, json::array()}));
  h_.context.file_dialogs = nullptr;
  EXPECT_EQ(pick(), (Answer{true, json::array()}));
}

TEST_F(StickerPick, only_the_first_50_chosen_files_are_considered) {
  // The names follow the order of choice, so 49.png in the last place shows where the cut falls.
  for (int i = 0; i < 60; ++i) dialog_->chosen.push_back(file(std::to_string(i) + ".png", 5));
  Answer answer = pick();
  ASSERT_TRUE(answer.ok) << answer.value;
  ASSERT_EQ(answer.value.size(), 50u);
  EXPECT_EQ(answer.value[49]["name"], "49.png");
}

TEST_F(StickerPick, a_full_registry_fails_and_keeps_what_was_staged) {
  // These 45 entries leave room for five of the eight files picked below; the sixth turns the
  // whole answer into an error.
  for (int i = 0; i < 45; ++i) {
    ASSERT_TRUE(staging_->add(file("old" + std::to_string(i) + ".png", 1), "old.png", 1).ok());
  }
  for (int i = 0; i < 8; ++i) dialog_->chosen.push_back(file(std::to_string(i) + ".webp", 5));
  Answer answer = pick();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value["code"], "file.too_many_staged");
  // Five of this pick filled the registry to its 50, and they stay.
  auto one_more = staging_->add(file("late.png", 1), "late.png", 1);
  ASSERT_FALSE(one_more.ok());
  EXPECT_EQ(core::err_code(one_more.error()), "file.too_many_staged");
}

}  // namespace
}  // namespace zelto::desktop
