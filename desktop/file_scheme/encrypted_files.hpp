#pragma once
// Where the local-file scheme asks about the files of end-to-end encrypted chats: the client's
// index of encrypted attachments, their decrypted copies and the pictures of stored previews.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::desktop {

struct ReadyCore;

struct NotEncryptedFile {};
using EncryptedCopy = std::variant<NotEncryptedFile, std::filesystem::path>;

// The path of the attachment's decrypted copy when it is an encrypted chat's file.
boost::asio::awaitable<core::CoreResult<EncryptedCopy>> e2e_chat_file_fetch(const ReadyCore& core,
                                                                            core::Uuid attachment);

// Whether the attachment is an encrypted chat's file (which has no server thumbnail).
bool e2e_file_known(const ReadyCore& core, const core::Uuid& attachment);

// The link-preview picture stored with an encrypted message of that id.
std::optional<std::string> e2e_local_stored_file(const ReadyCore& core, const core::Uuid& message);

}  // namespace zelto::desktop
