/*
 * Sends one folder change guarded by the list version the client holds, and settles version
 * conflicts. folders_write drives it: it makes sure a version is known, lets send_once make a
 * single attempt, and either reloads the folders on success or takes the list of a conflict as the
 * base for the next attempt. Each attempt builds its request afresh from the FolderWrite, which is
 * how a rebased order reaches the second one.
 */
#include "core/chat/folders/folders_write.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/chat/client/folder_list.hpp"
#include "core/chat/folders/folders_load.hpp"
#include "core/json/json_writer.hpp"
#include "core/net/api_error.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat::organise";
// The first try and one retry after a conflict.
constexpr int folder_write_attempts = 2;
constexpr std::uint16_t precondition_failed = 412;

struct WriteRequest {
  std::string method;
  std::string path;
  std::optional<std::string> body;
};

std::string folder_path(const Uuid& id) { return "v1/me/folders/" + id.to_string(); }

// Takes the write by const reference and leaves it intact, because the same write may be needed
// for a second attempt. The last branch is the reorder; a new kind of write without its own branch
// would land there too and fail to compile unless it had `ids`.
WriteRequest request_of(const FolderWrite& write) {
  return std::visit(
      [](const auto& w) -> WriteRequest {
        using T = std::decay_t<decltype(w)>;
        core::json::Writer body;
        if constexpr (std::is_same_v<T, FolderCreate>) {
          write_json(body, w.def);
          return {"POST", "v1/me/folders", body.take()};
        } else if constexpr (std::is_same_v<T, FolderUpdate>) {
          write_json(body, w.def);
          return {"PUT", folder_path(w.id), body.take()};
        } else if constexpr (std::is_same_v<T, FolderDelete>) {
          return {"DELETE", folder_path(w.id), std::nullopt};
        } else {
          body.begin_object();
          body.field("ids", w.ids);
          body.end_object();
          return {"PUT", "v1/me/folders/order", body.take()};
        }
      },
      write);
}

// An empty answer means that no list is held, which is different from holding one with version 0.
std::optional<std::int64_t> held_version(CoreClient& client) {
  return client.chat().with([](const ChatState& state) -> std::optional<std::int64_t> {
    if (!state.list.folders) return std::nullopt;
    return state.list.folders->version;
  });
}

// One attempt: taken, or the folders of a conflict, or the failure.
using Attempt = core::CoreResult<std::optional<FolderList>>;

// A result has three shapes: an error, a success holding nothing when the server took the write,
// and a success holding a list when the version was stale. Only the last one leads to another
// attempt.
asio::awaitable<Attempt> send_once(CoreClient& client, const FolderWrite& write,
                                   std::int64_t version) {
  core::AccountSession& session = client.session();
  auto asking = core::session_token(session);
  const std::optional<base::SecretString> token = co_await std::move(asking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  WriteRequest parts = request_of(write);
  core::ApiRequest request = core::detail::authorized_request(session, parts.method, parts.path,
                                                              *token, std::move(parts.body));
  request.header("If-Match", std::to_string(version));
  const auto http = request.client();
  auto sending = http->send(std::move(request).to_http());
  auto response = co_await std::move(sending);

  std::optional<core::CoreError> failure;
  // Starts out as "taken", so a 2xx answer passes through the branches below without touching it.
  Attempt outcome = std::optional<FolderList>{};
  if (!response) {
    failure = std::move(response).error();
  } else if (response->status == precondition_failed) {
    // A conflict with a readable list is no failure, so `failure` stays empty and the session is
    // told of none. If the list cannot be read there is nothing to rebase on, and the write ends
    // with a decode error.
    auto current = core::json::read_document<FolderList>(response->body);
    if (current) {
      outcome = std::optional<FolderList>{std::move(current).value()};
    } else {
      failure = core::detail::api_decode_failure(current.error());
    }
  } else if (response->status < 200 || response->status > 299) {
    std::optional<std::string_view> body;
    // A body that was cut off is withheld, so the error is then formed from the status alone.
    if (response->body_complete) body = response->body;
    failure = core::api_error_from_response(response->status, body);
  }
  // Runs for successes and failures alike, before either return. The pointer refers to `failure`
  // in this frame, so the error may be moved out only after the await.
  auto noting = core::detail::authorized_outcome(session, *token, failure ? &*failure : nullptr);
  co_await std::move(noting);
  if (failure) co_return core::fail(std::move(*failure));
  co_return outcome;
}

}  // namespace

// With requested [C, A, X] and current folders [A, B, C], X is dropped because it no longer exists
// and B is appended because the request did not know it, giving [C, A, B].
std::vector<Uuid> folders_rebase_order(const std::vector<Uuid>& requested,
                                       const FolderList& current) {
  const auto held = [&](const Uuid& id) {
    return std::any_of(current.folders.begin(), current.folders.end(),
                       [&](const Folder& f) { return f.id == id; });
  };
  std::vector<Uuid> order;
  for (const Uuid& id : requested) {
    if (held(id)) order.push_back(id);
  }
  for (const Folder& folder : current.folders) {
    if (std::find(requested.begin(), requested.end(), folder.id) == requested.end()) {
      order.push_back(folder.id);
    }
  }
  return order;
}

asio::awaitable<void> folders_reload_after_change(CoreClient& client) {
  auto loading = folders_load(client);
  const core::CoreResult<void> loaded = co_await std::move(loading);
  if (!loaded) {
    core::log::info(log_target, "could not reload the folders after a change",
                    {{"code", core::err_code(loaded.error())}});
  }
}

asio::awaitable<core::CoreResult<void>> folders_write(CoreClient& client, FolderWrite write) {
  std::optional<std::int64_t> version = held_version(client);
  if (!version) {
    auto loading = folders_load(client);
    auto loaded = co_await std::move(loading);
    if (!loaded) co_return loaded;
    // The lock is not held between the load and this read, so the list may be gone again; 0 then
    // stands in for the version.
    version = held_version(client).value_or(0);
  }
  // For example, version 5 is sent and refused with a list of version 7: that list is stored and
  // the second attempt names 7. A second refusal stores its list as well and leaves the loop.
  for (int attempt = 1; attempt <= folder_write_attempts; ++attempt) {
    auto sending = send_once(client, write, *version);
    Attempt outcome = co_await std::move(sending);
    if (!outcome) co_return core::fail(std::move(outcome).error());
    // The outer check above was for an error; this inner one finds no conflict list, so the server
    // took the write.
    if (!*outcome) {
      auto reloading = folders_reload_after_change(client);
      co_await std::move(reloading);
      co_return core::CoreResult<void>{};
    }
    FolderList current = std::move(**outcome);
    // Only a reorder depends on which folders exist; the other kinds are sent again unchanged.
    if (auto* reorder = std::get_if<FolderReorder>(&write)) {
      reorder->ids = folders_rebase_order(reorder->ids, current);
    }
    // Read before the list is moved into the store on the next line.
    version = current.version;
    folders_store(client, std::move(current));
  }
  co_return core::fail(
      core::CoreError::api(std::string(core::codes::folders_changed), std::nullopt, 412));
}

}  // namespace zelto::chat
