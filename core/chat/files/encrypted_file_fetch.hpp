#pragma once
// Where an attachment of an end-to-end encrypted chat is had: its decrypted copy, made by the
// encryption code. Until that code keeps a registry of encrypted chats' files, no attachment is
// one, and every file goes the plain way.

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
