#pragma once
// Where an attachment of an end-to-end encrypted chat is had: the client's index of encrypted
// attachments tells it from a plain one, and the engine answers its decrypted copy, downloading
// and decrypting it first when there is none yet.

#include <filesystem>
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

struct NotEncryptedFile {};
using EncryptedFileFetch = std::variant<NotEncryptedFile, std::filesystem::path, core::CoreError>;

boost::asio::awaitable<EncryptedFileFetch> e2e_chat_file_fetch(CoreClient& client,
                                                               Uuid attachment_id);

}  // namespace zelto::chat
