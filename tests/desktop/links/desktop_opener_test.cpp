/*
 * Opens addresses through the desktop's real default-handler lookup and checks what the launched
 * program receives. The fixture builds a private XDG tree in which a recording script handles
 * three schemes, and points the environment at it before the opener runs. Each launch leaves one
 * finished file, which next_launch polls for, reads and deletes, so launches must be checked one
 * at a time.
 */
#include "desktop/links/desktop_opener.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "desktop/links/opener_address.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;

// The default handler of https, mailto and tel in temporary XDG folders: a script that writes
// its argument count and each argument, NUL-ended, to a file of its own per launch.
class RecordingHandler : public ::testing::Test {
 protected:
  // The process id keeps parallel runs apart. Tests sharing one process get the same path again,
  // so folders GIO has already read still name the right place.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("zelto-opener-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "data/applications");
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "out");
    // The script writes to "$$.part", named by its own process id, and renames it to "$$.done" at
    // the end. The rename makes the file appear whole, so the polling reader can't pick up half of
    // the arguments.
    std::ofstream(root_ / "record.sh") << "#!/bin/sh\n"
                                          "out=\""
                                       << (root_ / "out").string()
                                       << "/$$\"\n"
                                          "{ printf '%s\\0' \"$#\"; for a in \"$@\"; do printf "
                                          "'%s\\0' \"$a\"; done; } > \"$out.part\"\n"
                                          "mv \"$out.part\" \"$out.done\"\n";
    fs::permissions(root_ / "record.sh", fs::perms(0755));
    std::ofstream(root_ / "data/applications/recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nExec="
        << (root_ / "record.sh").string()
        << " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;\n";
    std::ofstream(root_ / "config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=recorder.desktop\n"
           "x-scheme-handler/mailto=recorder.desktop\nx-scheme-handler/tel=recorder.desktop\n";
    // Read by GIO on first use, which is in this test alone.
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    // The system-wide search folders are replaced too, otherwise a handler installed on the
    // machine could answer for a scheme the test leaves out.
    setenv("XDG_DATA_DIRS", (root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root_ / "config").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root_); }

  // The arguments of the one launch, once it has written them (or empty after a long wait).
  std::vector<std::string> next_launch() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const auto& entry : fs::directory_iterator(root_ / "out")) {
        if (entry.path().extension() != ".done") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::string> items;
        // Splitting at NUL keeps spaces, quotes and newlines inside an argument intact. The last
        // NUL ends the last item, so no extra empty item follows.
        std::string item;
        while (std::getline(in, item, '\0')) items.push_back(item);
        // Removed so that the next call waits for the next launch and doesn't return this one
        // again.
        fs::remove(entry.path());
        return items;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }

  fs::path root_;
};

TEST_F(RecordingHandler, hands_the_normalised_address_as_one_argument) {
  struct Case {
    std::optional<std::string> address;
    std::string expected;
  };
  std::vector<Case> cases;
  cases.push_back({web_link_address(" https://example.org/a b?q='x'\"y\"&c=$(touch pwned);`id` "),
                   "https://example.org/a%20b?q=%27x%27%22y%22&c=$(touch%20pwned);`id`"});
  cases.push_back({contact_address("email", "a.b+c%d@x.org"), "mailto:a.b+c%d@x.org"});
  cases.push_back({contact_address("phone", "+12345678"), "tel:+12345678"});
  for (const auto& [address, expected] : cases) {
    SCOPED_TRACE(expected);
    // Must stop the test on a mismatch, because the next line dereferences the address.
    ASSERT_EQ(address, expected);
    ASSERT_TRUE(open_with_default_handler(*address).ok());
    // The leading "1" is the script's argument count: spaces, quotes or semicolons in the address
    // must not split it into more.
    EXPECT_EQ(next_launch(), (std::vector<std::string>{"1", expected}));
  }
  // If a shell had expanded $(touch pwned), the file would lie in the working directory or in the
  // root folder.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(root_ / "pwned"));
}

TEST_F(RecordingHandler, fails_without_a_handler_for_the_scheme) {
  // Neither the desktop entry nor mimeapps.list names sms, so the lookup has nothing to launch.
  EXPECT_FALSE(open_with_default_handler("sms:12345678").ok());
}

}  // namespace
}  // namespace zelto::desktop
