#pragma once
// A sticker file grown to a size bucket (16 KiB doubling up to 512 KiB) before it is encrypted,
// so its length tells little of which sticker it is. WebM files are grown by one EBML Void
// element, which readers skip; every other type by zero bytes, which the readers of those
// formats ignore after the end of the file.

#include <string>
#include <string_view>

namespace zelto::chat {

// Pure; never fails. A file at a bucket's size, or past the largest bucket (for WebM, also one
// within 8 bytes below it, too close for a Void element), comes back unchanged.
std::string sticker_file_pad(std::string bytes, std::string_view content_type);

}  // namespace zelto::chat
