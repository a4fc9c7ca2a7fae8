/*
 * Drives the local file and photo commands through the shell harness, calling them by name and
 * comparing the JSON answers. The fixture connects a staging store, dialogs that answer at once
 * and the command handlers, and the tests then look up returned tokens in the store to see what
 * was really kept. Commands that open a dialog need a second thread to run the main-thread work
 * while the call waits. Drags bypass the commands and go through a sink whose results come out as
 * events.
 */
#include "desktop/commands/files/file_local_commands.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop/commands/files/photo_commands.hpp"
#include "desktop/files/file_dialogs.hpp"
#include "desktop/files/staging.hpp"
#include "support/shell_harness.hpp"
#include "tests/desktop/settings/temp_folder.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;
using testing::TempFolder;
using testing::write_text;
using testing_support::Answer;
using testing_support::ShellHarness;
using Paths = std::vector<std::filesystem::path>;

// Answers every dialog at once with what the test put in.
struct AnsweringDialogs final : FileDialogs {
  // Left empty, this stands for a dialog the user cancelled.
  Paths files;
  std::optional<std::filesystem::path> save_to;
  std::optional<std::filesystem::path> picture;
  std::vector<SaveDialogRequest> save_requests;

  // The callback runs inside the call, before open_files returns, so the command under test must
  // cope with an immediate answer.
  void open_files(const std::string&, PathsChosen chosen) override { chosen(files); }
  void open_filtered_files(const std::string&, const FileFilter&, PathsChosen chosen) override {
    chosen(files);
  }
  void open_picture(const std::string&, PathChosen chosen) override { chosen(picture); }
  void save_file(const std::string&, const SaveDialogRequest& request, PathChosen chosen) override {
    save_requests.push_back(request);
    chosen(save_to);
  }
};

// Staging and dialogs are put in place before the handlers are built from the context. Both are
// shared pointers, so a test can change the dialog's answer or inspect the store after the
// handlers exist.
struct FileCommands {
  FileCommands() {
    h.states.register_staging(staging);
    h.context.file_dialogs = dialogs;
    HandlerSet handlers = file_local_command_handlers(h.context);
    handlers.merge(photo_command_handlers(h.context));
    h.use(std::move(handlers));
  }

  // Calls while the main thread runs, as the dialogs need it.
  Answer call_with_main_thread(const std::string& name, json args = json::object()) {
    // Atomic because the calling thread sets it while the helper thread polls it.
    std::atomic<bool> done{false};
    std::thread main([&] {
      while (!done) {
        // Yields when no work was waiting, so the loop does not starve the thread that produces
        // it.
        if (h.run_main() == 0) std::this_thread::yield();
      }
    });
    Answer answer = h.call(name, std::move(args));
    // Must come before join(), which would otherwise wait forever on a loop that never ends.
    done = true;
    main.join();
    return answer;
  }

  // Sends the content as a raw body and the name and kind as headers. A missing optional leaves
  // its header out altogether, which is a different case from an empty header.
  Answer stage_bytes(std::size_t size, std::optional<std::string> name,
                     std::optional<std::string> kind = std::nullopt) {
    Invocation invocation;
    invocation.name = "files_stage_bytes";
    invocation.args = nullptr;
    invocation.bytes = std::vector<std::uint8_t>(size, 1);
    if (name) invocation.headers["x-qz-name"] = *name;
    if (kind) invocation.headers["x-qz-kind"] = *kind;
    invocation.window_label = "main";
    return h.call(std::move(invocation));
  }

  ShellHarness h;
  std::shared_ptr<Staging> staging = std::make_shared<Staging>();
  std::shared_ptr<AnsweringDialogs> dialogs = std::make_shared<AnsweringDialogs>();
};

// Every refusal expected in these tests carries a null request_id, so only the code varies.
json refusal(const std::string& code) { return {{"code", code}, {"request_id", nullptr}}; }

TEST(FilesLimits, answers_the_built_in_limits_without_a_core) {
  FileCommands f;
  Answer answer = f.h.call("files_limits");
  ASSERT_TRUE(answer.ok);
  // dump() writes object keys in alphabetical order, so the whole answer can be compared as text;
  // a new limit has to be inserted at its sorted place.
  EXPECT_EQ(answer.value.dump(),
            R"({"blocked_extensions":["app","bat","cmd","com","dmg","exe","jar","js","msi","pkg",)"
            R"("ps1","scr","sh","vbs"],"max_file_bytes":524288000,"max_pending_bytes":2147483648,)"
            R"("max_pending_uploads":20,"max_voice_bytes":26214400,"max_voice_ms":900000,)"
            R"("min_voice_ms":1000,"voice_types":[]})");
}

TEST(FilesStageBytes, names_checks_and_stages_the_page_bytes) {
  FileCommands f;
  struct Case {
    std::optional<std::string> name;
    std::optional<std::string> kind;
    std::string staged_name;
  };
  // The name header is percent-decoded: the three bytes E2 82 AC become one euro sign, while a "%"
  // that starts no valid escape stays as it is. Raw non-ASCII bytes give the fallback "file", as
  // does a missing header, but an empty header keeps an empty name. The kind "voice" lets an
  // extension through that is otherwise blocked.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, "file"},
      {"%E2%82%AC.png", std::nullopt, "\u20ac.png"},
      {"100%.png", std::nullopt, "100%.png"},
      {"caf\xc3\xa9.txt", std::nullopt, "file"},
      {"", std::nullopt, ""},
      {"x.exe", "voice", "x.exe"},
  };
  for (const Case& c : cases) {
    Answer answer = f.stage_bytes(3, c.name, c.kind);
    ASSERT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value["name"], c.staged_name);
    EXPECT_EQ(answer.value["size"], 3);
    auto entry = f.staging->get(*core::Uuid::parse(answer.value["token"].get<std::string>()));
    ASSERT_TRUE(entry);
    // Bytes sent by the page are held in memory, not as a path; std::get throws if the entry has
    // the other form.
    EXPECT_EQ(std::get<StagedBytes>(entry->source)->size(), 3u);
  }
}

TEST(FilesStageBytes, refuses_what_may_not_be_staged) {
  FileCommands f;
  // 50 x 1024 x 1024. Exactly this many bytes are accepted and one more is refused, for a voice
  // recording too.
  constexpr std::size_t cap = 52'428'800;
  EXPECT_EQ(f.stage_bytes(0, "a.txt"), (Answer{false, refusal("file.empty")}));
  EXPECT_EQ(f.stage_bytes(cap + 1, "a.m4a", "voice"), (Answer{false, refusal("file.too_large")}));
  EXPECT_EQ(f.stage_bytes(2, "x.exe"), (Answer{false, refusal("file.type_blocked")}));
  // The kind is matched by case, so "Voice" does not lift the block on the extension.
  EXPECT_EQ(f.stage_bytes(2, "x.exe", "Voice"), (Answer{false, refusal("file.type_blocked")}));
  EXPECT_TRUE(f.stage_bytes(cap, "big.bin").ok);

  // A JSON call has no raw body, and a name among its arguments does not make up for that.
  Answer json_body = f.h.call("files_stage_bytes", {{"name", "a.txt"}});
  EXPECT_EQ(json_body, (Answer{false, refusal("file.unreadable")}));

  // Starts at 1 because "big.bin" already holds a place: 1 + 49 fills the store to 50, and the
  // next file is refused. The refusals above took up no place.
  for (int i = 1; i < 50; ++i) ASSERT_TRUE(f.stage_bytes(1, "a.txt").ok);
  EXPECT_EQ(f.stage_bytes(1, "a.txt"), (Answer{false, refusal("file.too_many_staged")}));
}

TEST(FilesUnstage, answers_null_whether_or_not_the_token_was_staged) {
  FileCommands f;
  std::string token = f.stage_bytes(1, "a.txt").value["token"];
  EXPECT_EQ(f.h.call("files_unstage", {{"token", token}}), (Answer{true, nullptr}));
  EXPECT_FALSE(f.staging->get(*core::Uuid::parse(token)));
  // Removing the same token again gives the same answer, so a caller may repeat it; only text that
  // is no UUID fails.
  EXPECT_EQ(f.h.call("files_unstage", {{"token", token}}), (Answer{true, nullptr}));
  EXPECT_FALSE(f.h.call("files_unstage", {{"token", "not-a-uuid"}}).ok);
}

// A folder of the cases a pick or a drop meets.
struct LocalFiles {
  LocalFiles() {
    write_text(folder.path() / "a.txt", "hello");
    write_text(folder.path() / "empty.png", "");
    write_text(folder.path() / "run.sh", "echo");
    std::filesystem::create_directories(folder.path() / "sub");
    // The target "gone" is never created, which leaves a dangling link. The next link leads to a
    // real file and is to be treated like one.
    std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "broken");
    std::filesystem::create_symlink(folder.path() / "a.txt", folder.path() / "link.txt");
  }
  std::filesystem::path operator/(const std::string& name) const { return folder.path() / name; }
  TempFolder folder;
};

TEST(FilesPick, stages_regular_files_refuses_some_and_skips_the_rest) {
  FileCommands f;
  LocalFiles files;
  // One path for each outcome: the folder and the dangling link are only counted as skipped, the
  // empty and the blocked file are listed as refused with a code, and the rest are staged in the
  // order given.
  f.dialogs->files = {files / "a.txt",     files / "sub",    files / "broken",
                      files / "empty.png", files / "run.sh", files / "link.txt"};
  Answer answer = f.call_with_main_thread("files_pick");
  ASSERT_TRUE(answer.ok) << answer.value;
  const json& items = answer.value["items"];
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]["name"], "a.txt");
  EXPECT_EQ(items[0]["size"], 5);
  EXPECT_EQ(items[0]["content_type"], "text/plain");
  EXPECT_EQ(items[1]["name"], "link.txt");
  EXPECT_EQ(answer.value["skipped"], 2);
  EXPECT_EQ(answer.value["refused"],
            json::parse(R"([{"name":"empty.png","size":0,"code":"file.empty"},)"
                        R"({"name":"run.sh","size":4,"code":"file.type_blocked"}])"));
  auto staged = f.staging->get(*core::Uuid::parse(items[0]["token"].get<std::string>()));
  ASSERT_TRUE(staged);
  // A picked file is staged as its path, in contrast to the page's bytes.
  EXPECT_EQ(std::get<std::filesystem::path>(staged->source), files / "a.txt");
}

// A dialog that goes away without an answer counts as cancelled.
struct ForgettingDialogs final : FileDialogs {
  // The callback is destroyed uncalled when this returns. The command must notice that and still
  // answer, or the waiting call would never end.
  void open_files(const std::string&, PathsChosen) override {}
  void open_filtered_files(const std::string&, const FileFilter&, PathsChosen) override {}
  void open_picture(const std::string&, PathChosen) override {}
  void save_file(const std::string&, const SaveDialogRequest&, PathChosen) override {}
};

TEST(FilesPick, a_cancelled_dialog_stages_nothing) {
  FileCommands f;
  const json nothing = json::parse(R"({"items":[],"skipped":0,"refused":[]})");
  EXPECT_EQ(f.call_with_main_thread("files_pick"), (Answer{true, nothing}));
  f.h.context.file_dialogs = std::make_shared<ForgettingDialogs>();
  EXPECT_EQ(f.call_with_main_thread("files_pick"), (Answer{true, nothing}));
  EXPECT_EQ(f.call_with_main_thread("photo_pick"), (Answer{true, nullptr}));
}

TEST(FileDrag, reports_the_drag_and_stages_a_drop_as_far_as_there_is_room) {
  FileCommands f;
  LocalFiles files;
  // Leaves a single free place of the 50 for the drop below.
  for (int i = 0; i < 49; ++i) ASSERT_TRUE(f.stage_bytes(1, "a.txt").ok);
  FileDragSink sink = file_drag_sink(f.h.context);
  // While the drag hovers, the paths are only counted, so the blocked script is part of the 2.
  sink.enter({files / "a.txt", files / "run.sh"}, 100, 50.5);
  sink.move(101, 51);
  sink.leave();
  // The first path takes the last place; the other two then count as skipped, not refused, because
  // nothing is wrong with the files themselves.
  sink.drop({files / "a.txt", files / "link.txt", files / "a.txt"}, 12, 34.25);

  auto events = f.h.events_named("qz://drag", 4);
  // Stops here if an event is missing, since the checks below index all four.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].payload, json::parse(R"({"kind":"over","count":2,"x":100,"y":50.5})"));
  EXPECT_EQ(events[1].payload, json::parse(R"({"kind":"move","x":101,"y":51})"));
  EXPECT_EQ(events[2].payload, json::parse(R"({"kind":"leave"})"));
  const json& dropped = events[3].payload;
  EXPECT_EQ(dropped["kind"], "dropped");
  ASSERT_EQ(dropped["items"].size(), 1u);
  EXPECT_EQ(dropped["items"][0]["name"], "a.txt");
  EXPECT_EQ(dropped["skipped"], 2);
  EXPECT_EQ(dropped["refused"], json::array());
  EXPECT_EQ(dropped["x"], 12);
  EXPECT_EQ(dropped["y"], 34.25);
}

TEST(PhotoPick, stages_a_picture_that_may_become_a_photo) {
  FileCommands f;
  TempFolder folder;
  // The content is not a real image, so the expected type follows from the extension, whose
  // capitals must not matter.
  write_text(folder.path() / "Me.PNG", "png");
  // 5 x 1024 x 1024 + 1, one byte over 5 MiB.
  write_text(folder.path() / "big.jpg", std::string(5'242'881, 'j'));
  write_text(folder.path() / "empty.webp", "");
  write_text(folder.path() / "moving.gif", "gif");
  struct Case {
    std::optional<std::string> name;
    json answer_or_code;
  };
  // Cancelling is a success with a null answer. An empty file and a missing one share a code, and
  // a GIF is refused for its type.
  const std::vector<Case> cases = {
      {std::nullopt, nullptr},
      {"big.jpg", "photo.too_large"},
      {"empty.webp", "photo.unreadable"},
      {"moving.gif", "photo.type_invalid"},
      {"missing.png", "photo.unreadable"},
  };
  for (const Case& c : cases) {
    // Clears the previous row's picture, so a row without a name really is a cancelled dialog.
    f.dialogs->picture.reset();
    if (c.name) f.dialogs->picture = folder.path() / *c.name;
    Answer answer = f.call_with_main_thread("photo_pick");
    if (c.answer_or_code.is_null()) {
      EXPECT_EQ(answer, (Answer{true, nullptr}));
    } else {
      EXPECT_EQ(answer, (Answer{false, refusal(c.answer_or_code)})) << *c.name;
    }
  }
  f.dialogs->picture = folder.path() / "Me.PNG";
  Answer answer = f.call_with_main_thread("photo_pick");
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value["name"], "Me.PNG");
  EXPECT_EQ(answer.value["content_type"], "image/png");
  EXPECT_EQ(answer.value["preview"], true);
  auto staged = f.staging->get(*core::Uuid::parse(answer.value["token"].get<std::string>()));
  ASSERT_TRUE(staged);
  EXPECT_EQ(std::get<std::filesystem::path>(staged->source), folder.path() / "Me.PNG");
}

}  // namespace
}  // namespace zelto::desktop
