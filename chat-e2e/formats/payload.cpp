/*
 * Compares two file references by value, previews included.
 */
#include "chat-e2e/formats/payload.hpp"

namespace zelto::chat_e2e {

bool FileRef::operator==(const FileRef& other) const {
  // Comparing the shared pointers themselves would compare addresses, so two separately decoded
  // copies of one preview would differ; their contents are compared instead, recursively.
  const bool same_thumb =
      (!thumb && !other.thumb) || (thumb && other.thumb && *thumb == *other.thumb);
  return upload == other.upload && key == other.key && size == other.size &&
         sha256 == other.sha256 && name == other.name && mime == other.mime &&
         width == other.width && height == other.height && duration_ms == other.duration_ms &&
         waveform == other.waveform && same_thumb;
}

}  // namespace zelto::chat_e2e
