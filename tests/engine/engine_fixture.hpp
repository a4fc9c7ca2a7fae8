#pragma once
// Devices of signed-in people, each with its own data folder ("device.json", the account root
// with the real SQLCipher files), its own session signed in through the fake sign-in model and
// its own end-to-end engine, all talking to one fake key service on loopback over TLS. The
// clock is a manual one, so the engine's waits run only when a test moves it.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "chat-e2e/client/device_certificate.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/crypto/ed25519.hpp"
#include "chat-e2e/formats/account_key.hpp"
#include "core/api/api_client.hpp"
#include "core/base/base64.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/net/config.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "core/session/sign_in.hpp"
#include "core/store/account_files.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/key_service.hpp"

namespace zelto::e2e::testing_support {

namespace fs = std::filesystem;
using core::session_testing::FolderAccountFiles;
using core::session_testing::MemoryKeychain;

inline const std::string alice = "a11ce000-0000-4000-8000-000000000001";
inline const std::string bob = "b0b00000-0000-4000-8000-000000000002";
inline const std::string carol = "ca201000-0000-4000-8000-000000000003";
inline const std::string device_a1 = "dddddddd-0000-4000-8000-0000000000a1";
inline const std::string device_a2 = "dddddddd-0000-4000-8000-0000000000a2";
inline const std::string device_b1 = "dddddddd-0000-4000-8000-0000000000b1";
inline const std::string device_c1 = "dddddddd-0000-4000-8000-0000000000c1";

inline core::Uuid uuid(const std::string& text) { return *core::Uuid::parse(text); }
inline std::string b64(crypto::BytesView bytes) { return core::base64_encode(bytes); }

template <class T>
boost::asio::awaitable<void> keep_result(boost::asio::awaitable<T> operation,
                                         std::optional<T>& out) {
  out.emplace(co_await std::move(operation));
}

// One computer of one person.
struct TestDevice {
  std::string user;
  std::string device;
  fs::path folder;  // the data folder: device.json and the account root "files"
  std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
  std::shared_ptr<FolderAccountFiles> files;
  std::shared_ptr<core::AccountSession> session;
  std::shared_ptr<E2eEngine> engine;
  std::string token;

  fs::path account_root() const { return folder / "files"; }
  fs::path account_dir() const { return account_root() / user; }
  fs::path state_db() const { return account_dir() / "e2e.db"; }
};

class EngineTest : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("zelto-engine-" + std::to_string(seed()));
    fs::create_directories(dir_);
    fake::install_auth_model(server, auth);
    fake::install_key_service_routes(server, keys);
    server.start();
    auto base = core::config_check_server_url(server.base_url());
    ASSERT_TRUE(base.ok());
    auto api = core::api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
    ASSERT_TRUE(api.ok());
    api_ = std::move(api).value();
    auth.add_account({alice, "alice", "alice@example.com", "pw"});
    auth.add_account({bob, "bob", "bob@example.com", "pw"});
    auth.add_account({carol, "carol", "carol@example.com", "pw"});
  }

  void TearDown() override {
    devices_.clear();
    server.stop();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // A device of `user` with its folder, session and engine; signed in unless told otherwise.
  TestDevice& add_device(const std::string& user, const std::string& device, bool sign_in = true) {
    auto added = std::make_unique<TestDevice>();
    added->user = user;
    added->device = device;
    added->folder = dir_ / (device + "-" + std::to_string(devices_.size()));
    fs::create_directories(added->folder);
    added->files = std::make_shared<FolderAccountFiles>(added->account_root());
    core::AccountSessionParts parts{
        api_,
        session_keychain(*added),
        core::DeviceContext{added->folder / "device.json", "Desk", "0.5.0"},
        session_files(*added),
        clock,
        random};
    added->session = std::make_shared<core::AccountSession>(runtime.executor(), std::move(parts));
    added->engine = E2eEngine::create({api_, added->session, added->account_root(), clock});
    devices_.push_back(std::move(added));
    TestDevice& made = *devices_.back();
    if (sign_in) sign_in_device(made);
    return made;
  }

  // Where the device's session keeps its item: a store in memory, unless a suite gives the
  // desktop's secret store.
  virtual std::shared_ptr<core::SessionKeychain> session_keychain(TestDevice& device) {
    return device.keychain;
  }

  // The account files the device's session works on: a folder stand-in, unless a suite gives
  // the real local store as the program does.
  virtual std::shared_ptr<core::AccountFiles> session_files(TestDevice& device) {
    return device.files;
  }

  void sign_in_device(TestDevice& device) {
    const std::string login = device.user == alice ? "alice" : device.user == bob ? "bob" : "carol";
    auth.set_session_device(device.device);
    auto signed_in =
        run(core::auth_sign_in(*device.session, login, base::SecretString(std::string("pw"))));
    ASSERT_TRUE(signed_in.ok()) << core::err_code(signed_in.error());
    device.token = auth.issued_tokens().back();
    keys.add_session(device.token, device.user, device.device);
  }

  core::CoreResult<std::shared_ptr<E2eEngine>> open(TestDevice& device) {
    return run(e2e_engine_open(device.engine));
  }

  // Runs `f(EngineState&)` -> awaitable<T> under the engine lock and answers its value; the
  // engine must be open.
  template <class F>
  auto with_state(TestDevice& device, F f) {
    using Awaitable = std::invoke_result_t<F&, EngineState&>;
    using T = typename Awaitable::value_type;
    return run([](E2eEngine& engine, F work) -> boost::asio::awaitable<T> {
      EngineGuard guard = co_await e2e_engine_lock(engine);
      EngineState* state = guard.state();
      if (!state) throw std::runtime_error("the engine is not open");
      co_return co_await work(*state);
    }(*device.engine, std::move(f)));
  }

  // Runs `f(EngineState*)` (null when nothing is open) under the engine lock; `f` answers a
  // value.
  template <class F>
  auto inspect(TestDevice& device, F f) {
    using T = std::invoke_result_t<F&, EngineState*>;
    return run([](E2eEngine& engine, F look) -> boost::asio::awaitable<T> {
      EngineGuard guard = co_await e2e_engine_lock(engine);
      co_return look(guard.state());
    }(*device.engine, std::move(f)));
  }

  template <class T>
  T run(boost::asio::awaitable<T> operation) {
    if constexpr (std::is_void_v<T>) {
      boost::asio::co_spawn(runtime.executor(), std::move(operation), boost::asio::use_future)
          .get();
    } else {
      std::optional<T> result;
      boost::asio::co_spawn(runtime.executor(), keep_result(std::move(operation), result),
                            boost::asio::use_future)
          .get();
      return std::move(*result);
    }
  }

  // A device entry of the directory whose certificate `account` made.
  static fake::KeyServiceDevice certified(const chat_e2e::AccountKey& account,
                                          const std::string& user, const std::string& device,
                                          crypto::BytesView signature_key,
                                          std::uint16_t suite = 16) {
    const auto identity = chat_e2e::identity_from_ids(user, device);
    const auto signed_bytes =
        chat_e2e::device_certificate_bytes(identity.value(), suite, signature_key);
    const auto certificate = crypto::ed25519_sign(account.seed, signed_bytes.value());
    fake::KeyServiceDevice entry;
    entry.device_id = device;
    entry.suite = suite;
    entry.signature_key = b64(signature_key);
    entry.certificate = b64(certificate.value());
    return entry;
  }

  static chat_e2e::AccountKey new_account_key() { return chat_e2e::account_key_generate().value(); }

  // Puts the person's account key and these devices into the directory.
  void publish(const std::string& user, const chat_e2e::AccountKey& account,
               std::vector<fake::KeyServiceDevice> devices) {
    keys.set_account_key(user, b64(account.public_key));
    keys.change([&](fake::KeyServiceState& state) {
      state.account(user).devices = std::move(devices);
      return 0;
    });
  }

  core::Runtime runtime{2, 1};
  fake::FakeServer server;
  fake::AuthModel auth;
  fake::KeyService keys;
  std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
  std::shared_ptr<base::SeededRandom> random = std::make_shared<base::SeededRandom>(11);

 private:
  fs::path dir_;
  std::shared_ptr<const core::ApiClient> api_;
  std::vector<std::unique_ptr<TestDevice>> devices_;

 protected:
  const std::shared_ptr<const core::ApiClient>& api() const { return api_; }
  const fs::path& dir() const { return dir_; }
};

}  // namespace zelto::e2e::testing_support
