/*
 * Builds a signed-in chat client from a server, a folder and a config, and lets plain blocking
 * code drive coroutines on the runtime. The setup goes from the checked server URL to an API
 * client, an account session and the chat client, then signs in through that client's session.
 * Each blocking step spawns a coroutine on the runtime's executor and waits on a future, so the
 * calling thread must not be one the runtime needs to make progress. Setup failures surface as
 * exceptions.
 */
#pragma once
// A core client signed in to the tests' fake server as a benchmark needs one: an in-memory
// secret store, no event sink worth the name, the real clock and the runtime's blocking pool.

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "base/random.hpp"
#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/wiring/chat_client_new.hpp"
#include "core/net/config.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "core/session/sign_in.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::bench {

class BenchKeychain final : public core::SessionKeychain {
 public:
  core::CoreResult<std::optional<core::SessionItem>> read() override {
    // An empty store is a successful read of no item, not an error.
    if (!item_) return std::optional<core::SessionItem>();
    return std::optional<core::SessionItem>(copy(*item_));
  }
  core::CoreResult<void> write(const core::SessionItem& next) override {
    item_ = copy(next);
    return {};
  }
  core::CoreResult<void> remove() override {
    item_.reset();
    return {};
  }

 private:
  static core::SessionItem copy(const core::SessionItem& from) {
    // The token and every key are duplicated through clone(), so the list of kept keys starts
    // empty and is filled entry by entry below.
    core::SessionItem to{from.token.clone(), std::nullopt, from.user, {}};
    if (from.key) to.key = from.key->clone();
    for (const auto& kept : from.kept) to.kept.push_back({kept.user, kept.key.clone()});
    return to;
  }
  std::optional<core::SessionItem> item_;
};

class DroppedEvents final : public chat::ClientEventSink {
 public:
  void notify_on_client_event(chat::ClientEvent) override {}
};

// The operation's value (none for a void one) once it ended on the runtime.
template <class T>
T run(core::Runtime& runtime, boost::asio::awaitable<T> operation) {
  // std::optional<void> cannot exist, so a void operation is spawned directly. In both branches
  // get() rethrows what the coroutine threw.
  if constexpr (std::is_void_v<T>) {
    boost::asio::co_spawn(runtime.executor(), std::move(operation), boost::asio::use_future).get();
  } else {
    // Going through an optional spares T a default constructor. The lambda captures nothing: the
    // operation is a parameter and so lives in the coroutine frame, while `out` refers to this
    // function's local, which stays alive because get() blocks until the coroutine ends.
    auto kept = [](boost::asio::awaitable<T> op,
                   std::optional<T>& out) -> boost::asio::awaitable<void> {
      out.emplace(co_await std::move(op));
    };
    std::optional<T> result;
    boost::asio::co_spawn(runtime.executor(), kept(std::move(operation), result),
                          boost::asio::use_future)
        .get();
    // Reached only when get() did not throw, so emplace has run and the optional holds a value.
    return std::move(*result);
  }
}

// Throws, naming `what` and the code, when `result` failed.
template <class T>
void require(const core::CoreResult<T>& result, const char* what) {
  // With `what` as "send", the exception reads "send: " followed by the error's code.
  if (!result) {
    throw std::runtime_error(std::string(what) + ": " +
                             std::string(core::err_code(result.error())));
  }
}

// Signs `login` in with `password`; throws when it cannot.
inline std::shared_ptr<chat::CoreClient> bench_signed_in_client(
    core::Runtime& runtime, const fake::FakeServer& server, const std::filesystem::path& folder,
    core::CoreConfig config, const std::string& login, const std::string& password) {
  auto base = core::config_check_server_url(server.base_url());
  auto api = core::api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
  if (!base || !api) throw std::runtime_error("no client for the fake server");
  core::AccountSessionParts parts;
  parts.api = std::move(api).value();
  parts.keychain = std::make_shared<BenchKeychain>();
  parts.device = core::DeviceContext{folder / "device.json", "Bench", "0.5.0"};
  parts.clock = std::make_shared<core::SystemClock>();
  parts.random = std::make_shared<base::SystemRandom>();
  parts.run_blocking = core::runtime_blocking_runner(runtime);
  auto session = std::make_shared<core::AccountSession>(runtime.executor(), std::move(parts));
  auto built = chat::chat_client_new(std::move(config), session, std::make_shared<DroppedEvents>());
  if (!built) throw std::runtime_error(std::string(built.error().message()));
  std::shared_ptr<chat::CoreClient> client = std::move(built->client);
  // Client, login and password are taken by value, so the coroutine frame owns them across its
  // suspensions. Only success or failure comes back, not the error itself.
  auto signing = [](std::shared_ptr<chat::CoreClient> c, std::string l,
                    std::string p) -> boost::asio::awaitable<bool> {
    auto signing_in = core::auth_sign_in(c->session(), l, base::SecretString(p));
    auto signed_in = co_await std::move(signing_in);
    co_return signed_in.ok();
  };
  if (!boost::asio::co_spawn(runtime.executor(), signing(client, login, password),
                             boost::asio::use_future)
           .get()) {
    throw std::runtime_error("could not sign in to the fake server");
  }
  return client;
}

}  // namespace zelto::bench
