/*
 * Carries a deletion to the disk in two independent parts: the stored history first, then the
 * cached files of the attachments. Emptying the history returns the old message bodies, and these
 * name further files to remove. Each part ends early when what it needs is not there, such as an
 * open account or a file cache, and neither stops the other.
 */
#include "core/chat/deletion/store_apply_deletions.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/log.hpp"
#include "core/store/file_cache.hpp"
#include "core/store/message_files.hpp"
#include "core/store/stored_content.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat::deletion";

std::string_view failure_text(const core::DeletionScope& scope) {
  return std::holds_alternative<core::HiddenMessages>(scope)
             ? "messages deleted for me stayed on this computer"
             : "a cleared chat's messages stayed on this computer";
}

// `scope` and the id are references into the caller's coroutine, which stays alive because it
// awaits this one.
asio::awaitable<void> apply_to_history(CoreClient& client, const Uuid& conversation_id,
                                       const core::DeletionScope& scope) {
  core::AccountSession& session = client.session();
  core::AccountFiles* files = session.store();
  if (files == nullptr) co_return;
  auto opening = core::session_open_account(session);
  std::optional<core::OpenAccount> account = co_await std::move(opening);
  if (!account) co_return;

  // Filled by the job and read only after the wait, so the references the job captures stay valid
  // while it runs. The outer optional only says that the job ran; the result inside it says
  // whether the store succeeded.
  std::optional<core::StoreResult<core::StoredBodies>> outcome;
  auto job = [&] {
    outcome.emplace(files->apply_deletions(account->user, account->key, conversation_id, scope));
  };
  co_await session.run_blocking(std::move(job));
  if (!*outcome) {
    core::log::warn(log_target, failure_text(scope), {{"error", outcome->error().text}});
    co_return;
  }
  // Reached only when the store succeeded, since the bodies it emptied are the only source of
  // these file names.
  deleted_bodies_remove_files(client, account->user, outcome->value());
}

// Prefers the id in the chat state, read in a short section under the lock, and asks the session
// only when it is not set. None means the user cannot be told.
asio::awaitable<std::optional<Uuid>> signed_in_user(CoreClient& client) {
  if (auto me = client.chat().with([](const ChatState& state) { return state.me_id; })) {
    co_return me;
  }
  auto asking = core::session_current_me(client.session());
  const std::optional<core::Me> me = co_await std::move(asking);
  if (!me) co_return std::nullopt;
  co_return me->id;
}

asio::awaitable<void> remove_attachments(CoreClient& client, const UuidSet& attachments) {
  if (attachments.empty()) co_return;
  // The memory copies go first, so they are dropped even when there is no file cache or no known
  // user and the function ends below.
  client.ports().files->drop_file_bytes(attachments);
  const std::optional<core::FileCache> cache = core::file_cache_from_config(client.config());
  if (!cache) co_return;
  const std::optional<Uuid> user = co_await signed_in_user(client);
  if (!user) co_return;
  // All removals share one blocking job, and the captured locals live on in this coroutine until
  // it is done.
  auto job = [&] {
    for (const Uuid& attachment : attachments) {
      core::cache_remove_attachment(*cache, *user, attachment);
    }
  };
  co_await client.session().run_blocking(std::move(job));
}

}  // namespace

void deleted_bodies_remove_files(CoreClient& client, const Uuid& user,
                                 const core::StoredBodies& bodies) {
  core::AccountFiles* files = client.session().store();
  if (files == nullptr) return;
  std::vector<core::StoredFile> named;
  for (const std::vector<std::uint8_t>& body : bodies) {
    auto content = core::content_read(std::span<const std::uint8_t>(body));
    // An unreadable body is skipped so that the files named by the other bodies are still removed.
    if (!content) continue;
    for (core::StoredFile& file : content->files) named.push_back(std::move(file));
  }
  if (named.empty()) return;
  // Passes the folder above the account's own, together with the user.
  core::store_remove_message_files(files->account_dir(user).parent_path(), user, named);
}

asio::awaitable<void> store_apply_deletions(CoreClient& client, UuidSet attachments,
                                            Uuid conversation_id, core::DeletionScope scope) {
  auto history = apply_to_history(client, conversation_id, scope);
  co_await std::move(history);
  auto files = remove_attachments(client, attachments);
  co_await std::move(files);
}

}  // namespace zelto::chat
