// Saving a received file through the save dialog (from the account's file cache, downloading it
// there first when needed), and showing where it went, through the dispatcher with a signed-in
// core.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "core/store/account_paths.hpp"
#include "core/store/file_cache.hpp"
#include "desktop/app/core_setup.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/files/file_dialogs.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/desktop/settings/temp_folder.hpp"
#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/support/chat_client_fixture.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;
using testing::read_text;
using testing::write_text;
using testing_support::Answer;
namespace fs = std::filesystem;

const std::string attachment_id = "f11e0000-0000-4000-8000-0000000000f1";

// Answers at once on the calling thread. Just the save dialog can return a path; the others report
// that nothing was chosen.
struct SaveDialog final : FileDialogs {
  // Empty stands for a dialog the user cancelled.
  std::optional<fs::path> save_to;
  std::vector<std::string> proposed;

  void open_files(const std::string&, PathsChosen chosen) override { chosen({}); }
  void open_filtered_files(const std::string&, const FileFilter&, PathsChosen chosen) override {
    chosen({});
  }
  void open_picture(const std::string&, PathChosen chosen) override { chosen(std::nullopt); }
  void save_file(const std::string&, const SaveDialogRequest& request, PathChosen chosen) override {
    proposed.push_back(request.proposed_name);
    chosen(save_to);
  }
};

class FileSaveCommand : public testing_support::SignedInClientTest {
 protected:
  FileSaveCommand() : SignedInClientTest("zelto-file-save") {
    fake::install_file_routes(server_, files_);
  }

  void SetUp() override {
    start_client();
    // A fatal assertion inside `start_client` returns from that function alone, so `SetUp` has to
    // stop here itself before it uses the shell.
    if (HasFatalFailure()) return;
    // Shared with the fixture, so a test can change `save_to` between two calls and read the names
    // proposed.
    shell_->context.file_dialogs = dialog_;
    shell_->states.register_staging(std::make_shared<Staging>());
  }

  // Works out the path from the running client's own configuration and the signed-in account, so a
  // test can put a file where the command will look, or check what a download left there.
  fs::path cached_file() {
    auto core = ready_core(shell_->states);
    auto cache = core::file_cache_from_config((*core)->config);
    EXPECT_TRUE(cache);
    return core::cache_file_path(cache->root, *core::Uuid::parse(core::session_testing::alice_id),
                                 *core::Uuid::parse(attachment_id));
  }

  // Calls while the main thread runs, as the dialog needs it.
  Answer call_with_main_thread(const std::string& name, json args) {
    // Atomic because the calling thread sets it while the loop below reads it.
    std::atomic<bool> done{false};
    std::thread main([&] {
      while (!done) {
        // `run_main` returning 0 means it ran nothing, so the thread gives way instead of spinning
        // at full speed.
        if (shell_->run_main() == 0) std::this_thread::yield();
      }
    });
    Answer answer = shell_->call(name, std::move(args));
    // Set only after the call has its answer, since the call may need the main loop until then.
    // The join must follow before `main` goes out of scope: destroying a joinable `std::thread`
    // ends the program.
    done = true;
    main.join();
    return answer;
  }

  Answer save(const std::string& filename) {
    return call_with_main_thread("file_save",
                                 {{"attachmentId", attachment_id}, {"filename", filename}});
  }

  fake::FileRoutes files_;
  std::shared_ptr<SaveDialog> dialog_ = std::make_shared<SaveDialog>();
  testing::TempFolder downloads_;
};

TEST_F(FileSaveCommand, copies_the_cached_file_to_the_chosen_place_and_remembers_it) {
  files_.add_file(attachment_id, {"the report"});
  write_text(cached_file(), "the report");
  dialog_->save_to = downloads_.path() / "Report.pdf";
  // Only the last part of the page's name may reach the dialog: "../../Report.pdf" is proposed as
  // "Report.pdf".
  EXPECT_EQ(save("../../Report.pdf"), (Answer{true, true}));
  EXPECT_EQ(dialog_->proposed, std::vector<std::string>{"Report.pdf"});
  EXPECT_EQ(read_text(downloads_.path() / "Report.pdf"), "the report");
  // The temporary name beside the target must be gone once the save has answered.
  EXPECT_FALSE(fs::exists(downloads_.path() / ".Report.pdf.qz-download"));

  // A second save of the same attachment goes elsewhere, and the remembered path must follow the
  // latest one.
  dialog_->save_to = downloads_.path() / "Second.pdf";
  EXPECT_EQ(save("Report.pdf"), (Answer{true, true}));
  auto staging = shell_->states.staging();
  EXPECT_EQ(staging->saved_path(*core::Uuid::parse(attachment_id)),
            downloads_.path() / "Second.pdf");
}

TEST_F(FileSaveCommand, a_cancelled_dialog_answers_false_and_a_missing_file_its_code) {
  dialog_->save_to.reset();
  // The attachment was not added to the server, yet the answer is a plain false: a cancelled
  // dialog ends the command before the missing file matters.
  EXPECT_EQ(save("Report.pdf"), (Answer{true, false}));

  dialog_->save_to = downloads_.path() / "Report.pdf";
  EXPECT_EQ(save("Report.pdf"),
            (Answer{false, json{{"code", "file.not_found"}, {"request_id", nullptr}}}));
  // `symlink_status` does not follow links, so even a dangling link under the chosen name would be
  // noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(downloads_.path() / "Report.pdf")));
  // Neither save above succeeded, so there is no remembered place to show.
  EXPECT_EQ(shell_->call("file_reveal", {{"attachmentId", attachment_id}}),
            (Answer{false, json{{"code", "file.not_saved"}, {"request_id", nullptr}}}));
}

TEST_F(FileSaveCommand, downloads_a_file_not_yet_cached_and_never_shows_part_of_it_by_name) {
  files_.add_file(attachment_id, {std::string(200'000, 'd')});
  auto hold = fake::FakeHold::create();
  files_.hold_next("v1/files/" + attachment_id, hold);
  dialog_->save_to = downloads_.path() / "Big.bin";
  std::atomic<bool> saved{false};
  // `save` blocks until the held download is released, so it needs its own thread while this one
  // looks at the folder.
  std::thread saving([&] {
    EXPECT_EQ(save("Big.bin"), (Answer{true, true}));
    saved = true;
  });
  // Wait until the file request has reached the server; checking the folder earlier would prove
  // nothing about a download in progress.
  ASSERT_TRUE(chat::testing::eventually(
      [&] { return !server_.requests_to("GET", "/v1/files/" + attachment_id).empty(); }));
  EXPECT_FALSE(fs::exists(fs::symlink_status(downloads_.path() / "Big.bin")));
  hold->release();
  saving.join();
  EXPECT_EQ(read_text(downloads_.path() / "Big.bin"), std::string(200'000, 'd'));
  // The download went through the account's cache, so the whole file stays there as well as at the
  // chosen place.
  EXPECT_EQ(read_text(cached_file()), std::string(200'000, 'd'));
}

TEST_F(FileSaveCommand, a_failed_download_saves_nothing) {
  fake::FakeFile file{"wrong bytes"};
  file.sha256 = std::string(64, '0');
  files_.add_file(attachment_id, file);
  dialog_->save_to = downloads_.path() / "Report.pdf";
  EXPECT_EQ(save("Report.pdf"),
            (Answer{false, json{{"code", "file.corrupt"}, {"request_id", nullptr}}}));
  // Checks the whole folder rather than one name, so a leftover temporary file would fail the test
  // too.
  EXPECT_TRUE(fs::is_empty(downloads_.path()));
}

}  // namespace
}  // namespace zelto::desktop
