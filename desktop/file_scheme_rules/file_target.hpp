#pragma once
// What a "qz-file" URL names: a kind (one letter) and an id, and for a file of a message still
// being sent, which of its files. The page builds the URL from "kind/id" as one path segment,
// so the "/" may arrive escaped; host and query are not read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/uuid.hpp"

namespace zelto::desktop {

inline constexpr std::string_view file_scheme = "qz-file";

enum class FileKind : char {
  staged = 's',             // a staged file, by staging token
  pending = 'p',            // a file of an outgoing message, by client message id (and index)
  video = 'v',              // a cached video, streamed
  attachment = 'a',         // an attachment's bytes, whole
  thumbnail = 't',          // the server's thumbnail of an attachment
  photo = 'g',              // a profile, space or chat photo
  link_preview = 'l',       // a link preview's image
  sticker = 'k',            // a sticker's file, by sticker id
  sticker_lottie = 'j',     // a TGS sticker's Lottie document, by sticker id
  sticker_frames = 'w',     // a WebM sticker's frame table, by sticker id
  attachment_lottie = 'J',  // the same of a TGS sticker sent as a file, by attachment id
  attachment_frames = 'W',  // the same of a WebM sticker sent as a file, by attachment id
};

// The path as it was read; the kind is checked apart, after the id, as requests are refused in
// that order.
struct FileTargetText {
  std::string kind;
  core::Uuid id;
  std::uint64_t index = 0;  // kind p only
};

// From the request URI's path (percent-decoded here, leading slashes dropped); none for a path
// without a kind, or whose id or index does not read.
std::optional<FileTargetText> files_parse_target(std::string_view path);

// None for anything but one letter of a served kind.
std::optional<FileKind> files_kind_of(std::string_view text);

}  // namespace zelto::desktop
