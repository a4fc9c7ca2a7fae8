// The real program with a test page, for the restart into an update under Xvfb. Its first run
// serves an update feed of its own (a fake HTTPS feed offering this very program as 0.6.0, signed
// with a key made here) and answers `update_check` from it; the page installs the update once
// the driver script says the chat list is in, then calls the program's own `update_restart`.
// The restarted process, the installed copy, only reports that it runs. Steps are logged as
// "checkpoint step=... pid=..."; the folder of the driver's markers is ZELTO_TEST_WORK.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/base/log.hpp"
#include "desktop/app/app.hpp"
#include "desktop/base/raw_json.hpp"
#include "desktop/update/update_check.hpp"
#include "tests/desktop/updates/test_signer.hpp"
#include "tests/fake_server/release_feed.hpp"
#include "tests/fake_server/test_ca.hpp"
#include "tests/support/test_page.hpp"

namespace {

using namespace zelto::desktop;

constexpr const char* test_page = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>restart test</title></head>
<body><h1>Zelto restart test page</h1>
<script>
const z = window.__zelto;
const checkpoint = (step, extra) => z.invoke("test_checkpoint", Object.assign({ step }, extra || {}));
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
(async () => {
  await z.invoke("window_ready");
  if (await z.invoke("test_restarted")) {
    await checkpoint("started-again");
    return;
  }
  await checkpoint("first-run");
  // As the page does at start: the kept session comes back, and the core loads the list.
  await z.invoke("auth_restore");
  while (!(await z.invoke("test_go"))) await pause(100);
  const checked = await z.invoke("update_check", { required: null });
  await checkpoint("installed", { version: String(checked.version) });
  await z.invoke("update_restart");
  await checkpoint("still-running");
})();
</script></body></html>)html";

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The first run's feed: this program's own bytes as the new release.
struct UpdateFeed {
  std::shared_ptr<const zelto::fake::TestCa> ca =
      std::make_shared<const zelto::fake::TestCa>(zelto::fake::TestCa::create());
  zelto::fake::ReleaseFeed feed{ca};
  testing::TestSigner signer;

  UpdateFeed() {
    const std::string package = read_file("/proc/self/exe");
    nlohmann::json document = {
        {"version", "0.6.0"},
        {"platforms",
         {{"linux-x86_64",
           {{"url", feed.package_url()}, {"signature", testing::base64(signer.sign(package))}}}}}};
    feed.set_document(document.dump());
    feed.set_package(package);
  }

  UpdateSettings settings() const {
    UpdateSettings settings = update_settings_from_app();
    settings.endpoint = feed.endpoint();
    settings.public_key = testing::base64(signer.public_key_file());
    settings.extra_ca_pem = ca->cert_pem();
    return settings;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* work_text = std::getenv("ZELTO_TEST_WORK");
  if (work_text == nullptr) return 2;
  const std::filesystem::path work = work_text;
  // Only the first run installs: the restarted copy finds the mark it left.
  const bool restarted = std::filesystem::exists(work / "first-run");
  std::ofstream(work / "first-run") << getpid();
  std::unique_ptr<UpdateFeed> feed;
  if (!restarted) feed = std::make_unique<UpdateFeed>();

  AppOptions options;
  options.register_page_scheme = testing_support::serve_test_page(test_page);
  options.extra_commands = [&](Invocation& invocation, Reply& reply) {
    if (invocation.name == "test_checkpoint") {
      zelto::core::log::info("restart_test", "checkpoint",
                             {{"step", invocation.args.value("step", std::string())},
                              {"pid", std::to_string(getpid())},
                              {"version", invocation.args.value("version", std::string())}});
      reply.ok(nullptr);
      return true;
    }
    if (invocation.name == "test_restarted") {
      reply.ok(nlohmann::json(restarted));
      return true;
    }
    if (invocation.name == "test_go") {
      reply.ok(nlohmann::json(std::filesystem::exists(work / "go")));
      return true;
    }
    if (invocation.name == "update_check" && feed) {
      // Blocking, as the program's own check is: off the main thread.
      std::thread([settings = feed->settings(), reply = std::move(reply)]() mutable {
        auto checked = update_check(settings, std::nullopt);
        if (checked) {
          reply.ok(RawJson::from_writer(update_check_write(*checked)));
        } else {
          reply.fail(nlohmann::json(checked.error()));
        }
      }).detach();
      return true;
    }
    return false;
  };
  desk_run(argc, argv, std::move(options));
}
