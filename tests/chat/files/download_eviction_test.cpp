// A download that takes the account's file cache over its budget: the oldest complete files go,
// never the file just downloaded, and the page learns both.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/chat/files/file_download.hpp"
#include "core/store/account_paths.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/support/chat_client_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// Downloads a file through a client whose cache budget is 100 bytes, then checks which files
// remain on disk and which cache events were published. The fixture builds that client and signs
// in; the test seeds two files straight into the account's cache directory and fetches a third
// from the fake server. The seeded modification times, not the order of writing, decide which file
// counts as oldest.
const Uuid older = *Uuid::parse("f11e0000-0000-4000-8000-00000000000a");
const Uuid newer = *Uuid::parse("f11e0000-0000-4000-8000-00000000000b");
const Uuid fetched = *Uuid::parse("f11e0000-0000-4000-8000-00000000000c");

class DownloadEviction : public ChatClientFixture {
 protected:
  void install_routes() override { fake::install_file_routes(server, files); }

  void SetUp() override {
    ChatClientFixture::SetUp();
    // The budget is part of the configuration the client is built from, so the client is created
    // with it first and signed in afterwards.
    core::CoreConfig config;
    config.file_cache = cache_root();
    config.file_cache_budget = 100;
    auto built = chat_client_new(std::move(config), session, sink);
    ASSERT_TRUE(built.ok());
    client = std::move(built->client);
    sign_in();
  }

  // A complete file of `size` bytes, last touched `seconds` after the epoch.
  void cached(const Uuid& id, std::size_t size, long seconds) {
    const auto path = core::cache_file_path(cache_root(), *Uuid::parse(alice_id), id);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'o');
    // The temporary stream above is closed at the end of its statement, so no later write can
    // overwrite the times set here.
    const utimbuf times{seconds, seconds};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
  }

  fake::FileRoutes files;
  std::shared_ptr<FileMemory> memory = std::make_shared<FileMemory>();
};

TEST_F(DownloadEviction, the_oldest_files_go_and_the_new_one_stays) {
  // The three files add up to 40 + 40 + 50 = 130 bytes against a budget of 100. Removing the older
  // one leaves 90, so the newer one has no reason to go.
  cached(older, 40, 1'000);
  cached(newer, 40, 2'000);
  files.add_file(fetched.to_string(), {std::string(50, 'n')});
  ASSERT_TRUE(run(files_download(*client, memory, fetched)));

  const auto events = events_of<events::Cached>(sink->events());
  // The order matters: the new file is announced as cached before the evicted one is announced as
  // gone.
  EXPECT_EQ(events, (std::vector<events::Cached>{{{fetched}, true}, {{older}, false}}));
  const auto account = *Uuid::parse(alice_id);
  EXPECT_FALSE(fs::exists(core::cache_file_path(cache_root(), account, older)));
  EXPECT_TRUE(fs::exists(core::cache_file_path(cache_root(), account, newer)));
  EXPECT_TRUE(fs::exists(core::cache_file_path(cache_root(), account, fetched)));
}

}  // namespace
}  // namespace zelto::chat::testing
