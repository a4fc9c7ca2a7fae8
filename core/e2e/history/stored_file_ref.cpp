/*
 * Converts file references between the payload's form, with a key and digest of fixed size, and
 * the stored form, whose byte fields can have any length. Storing cannot be refused, while reading
 * back checks the lengths first. A new field has to be added in both directions, or it is lost on
 * the way.
 */
#include "core/e2e/history/stored_file_ref.hpp"

#include <algorithm>
#include <memory>

namespace zelto::e2e {

core::StoredFile stored_file_from_ref(const chat_e2e::FileRef& file) {
  core::StoredFile stored;
  stored.upload = core::Uuid::from_bytes(file.upload);
  stored.key.assign(file.key.begin(), file.key.end());
  stored.size = file.size;
  stored.sha256.assign(file.sha256.begin(), file.sha256.end());
  stored.name = file.name;
  stored.mime = file.mime;
  stored.width = file.width;
  stored.height = file.height;
  stored.duration_ms = file.duration_ms;
  stored.waveform = file.waveform;
  // The recursion ends at the first file without a thumbnail.
  if (file.thumb) stored.thumb = stored_file_from_ref(*file.thumb);
  return stored;
}

std::optional<chat_e2e::FileRef> stored_file_to_ref(const core::StoredFile& file) {
  chat_e2e::FileRef ref;
  // The copies below write as many bytes as the record holds: a longer field would run past the
  // array, a shorter one would leave its end unfilled.
  if (file.key.size() != ref.key.size() || file.sha256.size() != ref.sha256.size()) {
    return std::nullopt;
  }
  ref.upload = file.upload.bytes();
  std::copy(file.key.begin(), file.key.end(), ref.key.begin());
  ref.size = file.size;
  std::copy(file.sha256.begin(), file.sha256.end(), ref.sha256.begin());
  ref.name = file.name;
  ref.mime = file.mime;
  ref.width = file.width;
  ref.height = file.height;
  ref.duration_ms = file.duration_ms;
  ref.waveform = file.waveform;
  if (file.thumb) {
    auto thumb = stored_file_to_ref(*file.thumb);
    // A thumbnail that cannot be converted refuses the whole file, not just the picture.
    if (!thumb) return std::nullopt;
    ref.thumb = std::make_shared<const chat_e2e::FileRef>(std::move(*thumb));
  }
  return ref;
}

}  // namespace zelto::e2e
