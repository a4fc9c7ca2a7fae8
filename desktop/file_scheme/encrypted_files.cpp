/*
 * Answers the file scheme's questions about encrypted chats through the client and its encryption
 * engine, which may be absent.
 */
#include "desktop/file_scheme/encrypted_files.hpp"

#include <utility>

#include "core/chat/files/encrypted_file_fetch.hpp"
#include "core/e2e/history/e2e_files.hpp"
#include "desktop/registry/ready_core.hpp"

namespace zelto::desktop {

boost::asio::awaitable<core::CoreResult<EncryptedCopy>> e2e_chat_file_fetch(const ReadyCore& core,
                                                                            core::Uuid attachment) {
  auto fetching = chat::e2e_chat_file_fetch(*core.client, attachment);
  chat::EncryptedFileFetch fetched = co_await std::move(fetching);
  if (auto* error = std::get_if<core::CoreError>(&fetched)) co_return core::fail(std::move(*error));
  if (auto* copy = std::get_if<std::filesystem::path>(&fetched)) {
    co_return EncryptedCopy{std::move(*copy)};
  }
  // Not being encrypted is a success, not an error, which lets the video path go on to the
  // ordinary cache.
  co_return EncryptedCopy{NotEncryptedFile{}};
}

bool e2e_file_known(const ReadyCore& core, const core::Uuid& attachment) {
  return core.client->e2e_attachments().contains(attachment);
}

// Returns nothing when there is no engine, no open account or no stored picture. The caller can't
// tell these apart and asks the server in each case.
std::optional<std::string> e2e_local_stored_file(const ReadyCore& core, const core::Uuid& message) {
  if (!core.e2e) return std::nullopt;
  const e2e::E2eEngine& engine = core.e2e->engine();
  // Builds a separate account key inside the callback, so the store is read after `with` has
  // returned and not while the open account is being visited.
  auto account = engine.open_account.with(
      [](const std::optional<e2e::OpenAccountKey>& open) -> std::optional<e2e::OpenAccountKey> {
        if (!open) return std::nullopt;
        return e2e::OpenAccountKey{open->user, base::SecretBytes(open->key.view())};
      });
  if (!account) return std::nullopt;
  core::LocalStore store = engine.local_store();
  auto image = e2e::e2e_local_preview_image(
      e2e::HistoryAccount{store, account->user, account->key.view()}, message);
  if (!image) return std::nullopt;
  return std::string(image->begin(), image->end());
}

}  // namespace zelto::desktop
