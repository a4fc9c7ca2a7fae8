#pragma once
// Content types of local files, as the core reads them: by name (the core's table by
// extension), which of them the page can play as video, and which it may show inline up to
// what size. Here only the guess the local-file scheme makes for a file stored without a type.

#include <optional>
#include <string>
#include <string_view>

#include "core/chat/client/message_media.hpp"
#include "core/chat/files/inline_type.hpp"
#include "core/transfer/file_checks.hpp"

namespace zelto::desktop {

using chat::files_inline_type;
using chat::files_playable_video_type;
using core::files_content_type_for_name;

// A playable video type guessed from the name when the stored type says nothing (missing or
// exactly "application/octet-stream"); none when the stored type stands.
std::optional<std::string> content_type_guess(const std::optional<std::string>& stored,
                                              std::string_view name);

}  // namespace zelto::desktop
