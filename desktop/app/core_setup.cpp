/*
 * Assembles the client core from `CoreInputs` in one pass and returns it with the notification
 * state and sink. A step that cannot go on returns early through `failed`, which wraps the error
 * in a `Core`, so the caller gets a non-null core either way. The API client, clock and store come
 * first because the session and the engine share them; the engine then takes the session, and the
 * chat client takes the session and the engine's port.
 */
#include "desktop/app/core_setup.hpp"

#include <utility>

#include "base/random.hpp"
#include "core/api/api_client.hpp"
#include "core/chat/wiring/chat_client_new.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/engine_port.hpp"
#include "core/runtime/clock.hpp"
#include "core/session/device.hpp"
#include "core/session/secret_store.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/local_store.hpp"
#include "desktop/base/app_config.hpp"
#include "desktop/bridge/chat_event_sink.hpp"
#include "desktop/notify/notify_sink.hpp"
#include "desktop/settings/notify_state.hpp"
#include "desktop/settings/server_override.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view files_folder = "files";
constexpr std::string_view device_file_name = "device.json";

// The sink is not named in the braces, so it stays null even when a notification state is passed
// in.
BuiltCore failed(core::CoreError error, std::shared_ptr<NotifyState> notify = nullptr) {
  return {std::make_shared<const Core>(Core{core::fail(std::move(error))}), std::move(notify)};
}

}  // namespace

BuiltCore desk_setup_core(const CoreInputs& inputs) {
  auto config_folder = folder_from_env(inputs.env, FolderKind::config);
  auto data_folder = folder_from_env(inputs.env, FolderKind::data);
  if (!config_folder || !data_folder) return failed(core::CoreError::bad_config("no app folders"));
  const std::filesystem::path& data = *data_folder;

  auto server = app_load_server_address(*config_folder);
  if (!server) return failed(std::move(server).error());

  const std::string& version = app_config().version;
  auto api = core::api_client_new(inputs.executor, *server, version, inputs.extra_ca_pem);
  if (!api) return failed(std::move(api).error());

  core::CoreConfig config;
  // Without a cache folder the core runs without a file cache.
  if (auto cache = folder_from_env(inputs.env, FolderKind::cache)) {
    // A cache folder of `/c` gives `/c/files`.
    config.file_cache = *cache / files_folder;
  }

  const std::shared_ptr<const core::ApiClient> api_client = std::move(api).value();
  // One store handle for the session and the engine: they share its one connection.
  const core::LocalStore store(core::account_root(data));
  core::AccountSessionParts parts;
  parts.api = api_client;
  parts.keychain = inputs.keychain
                       ? inputs.keychain
                       : std::make_shared<core::SecretStoreKeychain>(std::string(app_identifier));
  parts.device = core::DeviceContext{data / device_file_name,
                                     core::device_name_from_host(inputs.host_name), version};
  parts.store = std::make_shared<core::LocalStoreAccountFiles>(store);
  const std::shared_ptr<core::Clock> clock =
      inputs.clock ? inputs.clock : std::make_shared<core::SystemClock>();
  parts.clock = clock;
  parts.random = std::make_shared<base::SystemRandom>();
  parts.run_blocking = inputs.run_blocking;
  auto session = std::make_shared<core::AccountSession>(inputs.executor, std::move(parts));

  auto notify_file = data / notify_settings_name;
  // One path serves both uses: the preferences are loaded from it and the state is given it.
  auto notify = std::make_shared<NotifyState>(notify_file, notify_load_prefs(notify_file));

  auto sink = std::make_shared<NotifySink>(NotifySinkParts{
      .state = notify, .main_focused = inputs.main_focused, .show = inputs.notify_show});
  auto events = std::make_shared<ChatEventSink>(sink, inputs.emit);
  auto engine =
      e2e::E2eEngine::create({api_client, session, core::account_root(data), clock, store});
  // The port is shared: the chat client gets a copy of the pointer, and `ReadyCore` below takes
  // this one.
  auto port = e2e::EnginePort::create(std::move(engine), inputs.executor);
  // The chat libraries install their own ports; the end-to-end engine lives above them.
  auto chat = chat::chat_client_new(config, session, std::move(events), {port});
  // The earlier failures come before the notification state exists; this one hands it back, so the
  // caller can still register it without a working core.
  if (!chat) return failed(std::move(chat).error(), std::move(notify));
  // The session and `config` are moved only here, because `chat_client_new` above still needed
  // them.
  ReadyCore ready{std::move(session), std::move(chat->client), *server,
                  std::move(config),  std::move(chat->files),  std::move(port)};
  // The event sink already holds this sink; it is returned too so that `desk_setup` can attach the
  // notification service to it.
  return {std::make_shared<const Core>(Core{std::move(ready)}), std::move(notify), std::move(sink)};
}

}  // namespace zelto::desktop
