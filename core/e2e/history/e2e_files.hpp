#pragma once
// The decrypted copies of encrypted files, one plain file per upload this device received or
// sent, in the account's "e2e-files" folder: where a copy lives, which uploads have one, and the
// picture of a stored link preview. The signed-in account is passed in, copied from the engine's
// account record by the caller; none stands for a signed-out engine.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/history/history_account.hpp"

namespace zelto::e2e {

// <root>/<user>/e2e-files/<upload>[.<extension of the name>], the folder made when missing and
// kept to this user (0700). The extension is kept, in its case, when it is at most 10 ASCII
// letters or digits (an empty one too); otherwise the copy is named by the upload alone. Fails
// with "client.storage" only when the folder cannot be made.
core::CoreResult<std::filesystem::path> e2e_files_path(const std::filesystem::path& root,
                                                       const core::Uuid& user,
                                                       std::string_view file_name,
                                                       const core::Uuid& upload);

// The asked ids that have a copy, in the order asked (an id asked twice answered twice). Empty
// without an account or a readable folder; never fails.
std::vector<core::Uuid> e2e_files_cached_ids(const std::filesystem::path& root,
                                             const std::optional<core::Uuid>& user,
                                             std::span<const core::Uuid> uploads);

// The picture of the message's stored link preview; none for no account, a store failure, an
// unknown or deleted message, a body that does not read, or a preview without a picture.
std::optional<std::vector<std::uint8_t>> e2e_local_preview_image(
    const std::optional<HistoryAccount>& account, const core::Uuid& message_id);

}  // namespace zelto::e2e
