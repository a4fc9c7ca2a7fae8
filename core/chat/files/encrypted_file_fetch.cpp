/*
 * Turns the index lookup and the engine's result into one of three outcomes, so callers can tell a
 * plain attachment from an encrypted one that failed.
 */
#include "core/chat/files/encrypted_file_fetch.hpp"

#include <utility>

namespace zelto::chat {

boost::asio::awaitable<EncryptedFileFetch> e2e_chat_file_fetch(CoreClient& client,
                                                               Uuid attachment_id) {
  const std::optional<E2eFilePlace> place = client.e2e_attachments().place(attachment_id);
  // Not an error: the index has no place for this attachment, and the caller goes on with its
  // plain path.
  if (!place) co_return NotEncryptedFile{};
  auto fetching = client.ports().e2e->fetch_file(client, place->message_id, place->file_index);
  core::CoreResult<std::filesystem::path> copy = co_await std::move(fetching);
  if (!copy) co_return std::move(copy).error();
  co_return std::move(copy).value();
}

}  // namespace zelto::chat
