#pragma once
// The checks of a file taken for sending, and of a caption.

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/records/upload_limits.hpp"
#include "core/transfer/checked_file.hpp"

namespace zelto::chat {

// A file as the page staged it: its bytes or path and the name it came with.
struct FileToSend {
  core::StagedSource source;
  std::string name;
};

// The staged name cleaned for the server: its last path component, without control characters,
// trimmed, "file" (a voice note: "voice.m4a") when nothing is left, at most 255 characters.
std::string files_clean_name(std::string_view staged_name, core::UploadKind kind);

// Size first (a path must be a regular file), then the limits of its kind: the refusal as a local
// API error. Blocks on a path: run it on the blocking pool.
core::CoreResult<core::CheckedFile> files_check_for_send(const core::UploadLimits& limits,
                                                         FileToSend file, core::UploadKind kind,
                                                         std::optional<std::uint32_t> duration_ms);

// Trimmed; "message.too_long" over 4,000 characters.
core::CoreResult<std::string> caption_check(std::optional<std::string_view> caption);

}  // namespace zelto::chat
