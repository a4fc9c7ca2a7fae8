// A 256 MiB file through the encrypted file road on loopback, against the tests' fake server,
// beside the plain road over the same server in the same run: the send (encrypted into its
// temporary file, uploaded in 8 MiB chunks, posted) beside the same chunks of the plain file, and
// the receive (downloaded into its ".down" file, checked and decrypted into its copy) beside the
// download of the same bytes into a file. Also a 1 MiB range read from a decrypted copy beside
// the same range of the plain file. Prints MB/s and the ratios of the encrypted roads' speeds
// over the plain ones'.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/random.hpp"
#include "bench/bench_session.hpp"
#include "bench/bench_support.hpp"
#include "bench/ratio_reporter.hpp"
#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/group_membership.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/client/server_items.hpp"
#include "chat-e2e/formats/account_key.hpp"
#include "chat-e2e/formats/payload_codec.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "core/api/api_client.hpp"
#include "core/base/base64.hpp"
#include "core/e2e/commit_post.hpp"
#include "core/e2e/device_registration.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/inbox_sync.hpp"
#include "core/e2e/key_packages.hpp"
#include "core/e2e/local_history.hpp"
#include "core/e2e/trust_learning.hpp"
#include "core/net/config.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "core/session/sign_in.hpp"
#include "core/store/local_store.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/key_service.hpp"
#include "tests/fake_server/member_routes.hpp"

#include "core/e2e/file_receive.hpp"
#include "core/e2e/file_send.hpp"
#include "core/e2e/file_upload.hpp"
#include "core/store/account_paths.hpp"
#include "core/transfer/source_file_ops.hpp"
#include "core/transfer/transfer_requests.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace zelto::bench {
namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;

constexpr std::size_t file_bytes = std::size_t(256) << 20;
constexpr std::size_t range_bytes = std::size_t(1) << 20;
constexpr std::uint64_t seed = 0x5eed'0051;
const std::string alice = "a11ce000-0000-4000-8000-000000000001";
const std::string bob = "b0b00000-0000-4000-8000-000000000002";
const std::string device_a1 = "dddddddd-0000-4000-8000-0000000000a1";
const std::string device_b1 = "dddddddd-0000-4000-8000-0000000000b1";
const std::string chat_id = "c0000000-0000-4000-8000-0000000000b6";

core::Uuid uuid(const std::string& text) { return *core::Uuid::parse(text); }

// One signed-in, registered device with its engine over its own account root.
struct Device {
  std::string user;
  std::string device;
  fs::path folder;
  std::shared_ptr<core::AccountSession> session;
  std::optional<core::LocalStore> store;
  std::shared_ptr<e2e::E2eEngine> engine;
  std::string token;

  fs::path root() const { return folder / "files"; }
  fs::path account_dir() const { return root() / user; }
};

// Runs `f(E2eEngine&, EngineState&)` -> awaitable<T> under the device's engine lock.
template <class F>
auto with_state(core::Runtime& runtime, Device& device, F f) {
  using T = typename std::invoke_result_t<F&, e2e::E2eEngine&, e2e::EngineState&>::value_type;
  return run(runtime, [](e2e::E2eEngine& engine, F work) -> asio::awaitable<T> {
    e2e::EngineGuard guard = co_await e2e::e2e_engine_lock(engine);
    if (!guard.state()) throw std::runtime_error("the engine is not open");
    co_return co_await work(engine, *guard.state());
  }(*device.engine, std::move(f)));
}

// Alice and Bob in an encrypted chat, the file on Alice's disk, and what each road left.
class FilesWorld {
 public:
  FilesWorld() {
    fake::install_auth_model(server_, auth_);
    fake::install_key_service_routes(server_, keys_);
    fake::install_chat_model(server_, chats_);
    fake::install_member_routes(server_, members_);
    fake::install_upload_routes(server_, uploads_);
    fake::install_file_routes(server_, files_, &uploads_);
    server_.start();
    auto base = core::config_check_server_url(server_.base_url());
    auto api = core::api_client_new(runtime_.executor(), *base, "0.5.0", server_.ca_pem());
    if (!base || !api) throw std::runtime_error("no client for the fake server");
    api_ = std::move(api).value();
    auth_.add_account({alice, "alice", "alice@example.com", "pw", std::nullopt, false});
    auth_.add_account({bob, "bob", "bob@example.com", "pw", std::nullopt, false});
    fake::ChatConversation dm;
    dm.id = chat_id;
    dm.kind = "dm";
    dm.created_by = alice;
    dm.members = {{alice}, {bob}};
    chats_.add_conversation(dm);

    a1_ = make_device(alice, "alice", device_a1);
    b1_ = make_device(bob, "bob", device_b1);
    start_chat();
    require(sync_b1(), "B1 joining the chat");

    plain_ = folder_.path() / "plain.bin";
    std::ofstream out(plain_, std::ios::binary);
    std::string block(1 << 20, '\0');
    std::uint32_t x = 7;
    for (std::size_t written = 0; written < file_bytes; written += block.size()) {
      for (char& c : block) {
        x = x * 1664525U + 1013904223U;
        c = static_cast<char>(x >> 24);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }

  ~FilesWorld() {
    a1_->engine.reset();
    b1_->engine.reset();
    server_.stop();
  }

  // The encrypted road: one message of the file, its sender's kept copy removed after.
  bool send_encrypted() {
    e2e::EncryptedFilesMessage message;
    message.conversation_id = uuid(chat_id);
    message.client_msg_id = rng_.uuid();
    message.files.push_back({core::StagedSource{plain_}, "big.bin", "application/octet-stream"});
    auto sent =
        run(runtime_, e2e::e2e_file_send(a1_->engine, a1_->token, limits(), message, nullptr));
    if (!sent) return false;
    sent_ = *sent;
    remove_copies(*a1_);
    return true;
  }

  // The plain road: the same chunk loop over the plain file's own upload.
  bool send_plain() {
    core::NewUpload upload;
    upload.name = "big.bin";
    upload.content_type = "application/octet-stream";
    upload.size = file_bytes;
    const core::TransferClient& transfer = api_->transfer;
    auto created =
        run(runtime_, core::transfer_create_upload(transfer, a1_->token, std::move(upload)));
    if (!created) return false;
    auto sent = run(runtime_, e2e::e2e_upload_chunks(*a1_->session, *clock_, a1_->token,
                                                     created->upload_url, plain_, file_bytes));
    plain_upload_ = created->attachment_id;
    return sent.ok();
  }

  bool receive_encrypted() {
    remove_copies(*b1_);
    require(sync_b1(), "B1 reading the message");
    auto copy = run(runtime_, e2e::e2e_file_receive(b1_->engine, b1_->token, limits(), *sent_, 0));
    if (!copy) return false;
    copy_ = *copy;
    return fs::file_size(*copy) == file_bytes;
  }

  bool receive_plain() {
    const fs::path into = folder_.path() / "plain.down";
    const int fd = ::open(into.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    core::HttpAnswerSink sink;
    sink.piece = [fd](std::string_view piece) {
      return ::write(fd, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size());
    };
    auto answer = run(runtime_, core::transfer_download(api_->transfer, b1_->token, *plain_upload_,
                                                        std::move(sink)));
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return answer.ok() && synced && fs::file_size(into) == file_bytes;
  }

  bool read_range(bool from_copy) {
    const fs::path& path = from_copy ? *copy_ : plain_;
    auto range = core::transfer_read_chunk(core::StagedSource{path}, file_bytes / 2, range_bytes);
    return range.ok() && range->size() == range_bytes;
  }

  bool has_sent() const { return sent_.has_value(); }
  bool has_plain() const { return plain_upload_.has_value(); }
  bool has_copy() const { return copy_.has_value(); }

 private:
  static core::UploadLimits limits() { return core::upload_limits_default(); }

  void remove_copies(Device& device) {
    std::error_code ignored;
    for (const auto& entry :
         fs::directory_iterator(core::e2e_files_dir(device.root(), uuid(device.user)), ignored)) {
      fs::remove(entry.path(), ignored);
    }
  }

  core::CoreResult<e2e::InboxSyncResult> sync_b1() {
    return with_state(runtime_, *b1_,
                      [token = b1_->token](e2e::E2eEngine& engine, e2e::EngineState& state)
                          -> asio::awaitable<core::CoreResult<e2e::InboxSyncResult>> {
                        e2e::LocalHistory history = e2e::e2e_local_history(engine, state);
                        auto syncing = e2e::e2e_inbox_sync(engine, state, token, history);
                        co_return co_await std::move(syncing);
                      });
  }

  std::shared_ptr<e2e::E2eEngine> new_engine(Device& device) {
    return e2e::E2eEngine::create({api_, device.session, device.root(), clock_, device.store});
  }

  std::unique_ptr<Device> make_device(const std::string& user, const std::string& login,
                                      const std::string& device_id) {
    auto device = std::make_unique<Device>();
    device->user = user;
    device->device = device_id;
    device->folder = folder_.path() / device_id;
    fs::create_directories(device->folder);
    device->store.emplace(device->root());
    core::AccountSessionParts parts;
    parts.api = api_;
    parts.keychain = std::make_shared<BenchKeychain>();
    parts.device = core::DeviceContext{device->folder / "device.json", "Bench", "0.5.0"};
    parts.store = std::make_shared<core::LocalStoreAccountFiles>(*device->store);
    parts.clock = clock_;
    parts.random = std::make_shared<base::SeededRandom>(seed + device_id.back());
    parts.run_blocking = core::runtime_blocking_runner(runtime_);
    device->session = std::make_shared<core::AccountSession>(runtime_.executor(), std::move(parts));
    auth_.set_session_device(device_id);
    require(run(runtime_, core::auth_sign_in(*device->session, login, base::SecretString("pw"))),
            "signing in");
    device->token = auth_.issued_tokens().back();
    keys_.add_session(device->token, user, device_id);

    device->engine = new_engine(*device);
    require(run(runtime_, e2e::e2e_engine_open(device->engine)), "opening the engine");
    const chat_e2e::AccountKey account = chat_e2e::account_key_generate().value();
    keys_.set_account_key(user, core::base64_encode(account.public_key));
    require(with_state(runtime_, *device,
                       [&](e2e::E2eEngine& engine, e2e::EngineState& state) {
                         return e2e::e2e_register_device(engine, state, device->token, account);
                       }),
            "registering");
    require(with_state(runtime_, *device,
                       [&](e2e::E2eEngine& engine, e2e::EngineState& state) {
                         return e2e::e2e_top_up_key_packages(engine, state, device->token);
                       }),
            "uploading key packages");
    return device;
  }

  // A1 makes the chat's group with B1's claimed key package and posts its start.
  void start_chat() {
    auto started = with_state(
        runtime_, *a1_,
        [token = a1_->token](e2e::E2eEngine& engine,
                             e2e::EngineState& state) -> asio::awaitable<core::CoreResult<void>> {
          auto claiming = e2e::api_e2e_claim_key_packages(engine.api(), token, {uuid(bob)},
                                                          chat_e2e::client_suite(state.client));
          auto claimed = co_await std::move(claiming);
          if (!claimed) co_return core::fail(std::move(claimed).error());
          std::vector<crypto::Bytes> packages;
          for (const e2e::ClaimedKeyPackage& item : claimed->items) {
            packages.push_back(item.key_package);
          }
          auto learning = e2e::e2e_learn_user_keys(engine, state, token, uuid(bob));
          if (auto learned = co_await std::move(learning); !learned) co_return learned;
          const crypto::Bytes group = chat_e2e::client_create_group(state.client, chat_id).value();
          if (!chat_e2e::client_bind_group_to_chat(state.client, group, chat_id).ok() ||
              !chat_e2e::client_set_roster(state.client, group, {alice, bob}).ok()) {
            co_return core::fail(core::err_from_code("e2e.local"));
          }
          auto added = chat_e2e::client_add_members(state.client, group, packages, {bob});
          if (!added.ok()) co_return core::fail(core::err_from_code(added.error().text()));
          auto posting =
              e2e::e2e_post_group_start(engine, state, token, added.value(), uuid(chat_id));
          auto posted = co_await std::move(posting);
          if (!posted) co_return core::fail(std::move(posted).error());
          co_return core::CoreResult<void>();
        });
    require(started, "starting the chat");
  }

  core::Runtime runtime_{2, 2};
  TempFolder folder_;
  fake::FakeServer server_;
  fake::AuthModel auth_;
  fake::KeyService keys_;
  fake::ChatModel chats_{auth_};
  fake::MemberRoutes members_{chats_};
  fake::UploadRoutes uploads_;
  fake::FileRoutes files_;
  std::shared_ptr<core::Clock> clock_ = std::make_shared<core::SystemClock>();
  std::shared_ptr<const core::ApiClient> api_;
  std::unique_ptr<Device> a1_;
  std::unique_ptr<Device> b1_;
  Rng rng_{seed};
  fs::path plain_;
  std::optional<core::Uuid> sent_;
  std::optional<core::Uuid> plain_upload_;
  std::optional<fs::path> copy_;
};

FilesWorld& world() {
  static FilesWorld made;
  return made;
}

void count_bytes(benchmark::State& state, std::size_t bytes) {
  state.counters["MB_per_second"] = benchmark::Counter(
      static_cast<double>(bytes * state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// The world (two signed-in devices, their chat and the 256 MiB file) is made before the clock
// starts, so that the first case timed does not carry it.
template <class F>
void each_iteration(benchmark::State& state, F step, const char* failure) {
  world();
  for (auto _ : state) {
    if (!step()) {
      state.SkipWithError(failure);
      break;
    }
  }
}

void BM_EncryptedSend(benchmark::State& state) {
  each_iteration(
      state, [] { return world().send_encrypted(); }, "the encrypted send failed");
  count_bytes(state, file_bytes);
}

void BM_PlainSend(benchmark::State& state) {
  each_iteration(
      state, [] { return world().send_plain(); }, "the plain upload failed");
  count_bytes(state, file_bytes);
}

void BM_EncryptedReceive(benchmark::State& state) {
  if (!world().has_sent()) return state.SkipWithError("nothing was sent");
  each_iteration(
      state, [] { return world().receive_encrypted(); }, "the receive failed");
  count_bytes(state, file_bytes);
}

void BM_PlainReceive(benchmark::State& state) {
  if (!world().has_plain()) return state.SkipWithError("nothing was uploaded");
  each_iteration(
      state, [] { return world().receive_plain(); }, "the download failed");
  count_bytes(state, file_bytes);
}

void BM_CopyRange(benchmark::State& state) {
  if (!world().has_copy()) return state.SkipWithError("no decrypted copy");
  each_iteration(
      state, [] { return world().read_range(true); }, "the range was not read");
  count_bytes(state, range_bytes);
}

void BM_PlainRange(benchmark::State& state) {
  each_iteration(
      state, [] { return world().read_range(false); }, "the range was not read");
  count_bytes(state, range_bytes);
}

// The fake server keeps every upload in memory: two of each road.
BENCHMARK(BM_EncryptedSend)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PlainSend)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_EncryptedReceive)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PlainReceive)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_CopyRange)->Unit(benchmark::kMicrosecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_PlainRange)->Unit(benchmark::kMicrosecond)->Iterations(50)->UseRealTime();

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  return zelto::bench::run_with_ratios(argc, argv, [](const zelto::bench::RatioReporter& times) {
    auto ratio = [&](const char* what, const char* encrypted, const char* plain) {
      const auto e = times.seconds(encrypted);
      const auto p = times.seconds(plain);
      if (!e || !p || *e <= 0) return;
      std::printf("%s: encrypted MB/s over plain MB/s: %.2f\n", what, *p / *e);
    };
    ratio("256 MiB send (goal >= 0.5)", "BM_EncryptedSend", "BM_PlainSend");
    ratio("256 MiB receive (goal >= 0.5)", "BM_EncryptedReceive", "BM_PlainReceive");
    ratio("1 MiB range of a decrypted copy", "BM_CopyRange", "BM_PlainRange");
  });
}
