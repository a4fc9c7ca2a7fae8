/*
 * Reads and writes a file record whose thumbnail is again a file record, using one field table for
 * both directions. `stored_file_read` and `stored_file_write` recurse through that table, and only
 * reading counts the depth.
 */
#include "core/store/stored_file.hpp"

#include <type_traits>
#include "core/json/json_field_table.hpp"

namespace zelto::core {

namespace {

// `level` is the record's own nesting level, which its thumbnail's reader goes one below.
template <class F>  // StoredFile, or const StoredFile for writing
auto stored_file_fields(F& f, int level) {
  using Thumb = std::remove_reference_t<decltype((f.thumb))>;
  // A record at level 2 reads its thumbnail at level 3, and so on down the chain.
  auto thumb = json::codec(
      [level](json::Reader& r, StoredFile& out) { return stored_file_read(r, out, level + 1); },
      stored_file_write);
  return json::fields(
      json::required("upload", f.upload), json::required("key", f.key, json::base64),
      json::required("size", f.size), json::required("sha256", f.sha256, json::base64),
      json::required("name", f.name), json::required("mime", f.mime),
      json::omit_when_empty("width", f.width), json::omit_when_empty("height", f.height),
      json::omit_when_empty("duration_ms", f.duration_ms),
      json::omit_when_empty("waveform", f.waveform, json::base64),
      json::omit_when_empty(
          json::Field<json::Presence::optional, Thumb, decltype(thumb)>{"thumb", &f.thumb, thumb}));
}

}  // namespace

StoredThumb::StoredThumb(StoredFile file)
    : file_(std::make_shared<const StoredFile>(std::move(file))) {}

StoredThumb& StoredThumb::operator=(StoredFile file) {
  file_ = std::make_shared<const StoredFile>(std::move(file));
  return *this;
}

// Two absent thumbnails are equal and an absent one never equals a present one; otherwise contents
// are compared, down the whole chain, not pointers.
bool operator==(const StoredThumb& a, const StoredThumb& b) {
  if (!a.file_ || !b.file_) return !a.file_ && !b.file_;
  return *a.file_ == *b.file_;
}

void stored_file_write(json::Writer& w, const StoredFile& file) {
  // The 0 is a filler: only the read half of the codec uses the level.
  json::write_fields(w, stored_file_fields(file, 0));
}

json::Status stored_file_read(json::Reader& r, StoredFile& out, int level) {
  // Level 127 is still read and 128 is refused before any field, which bounds the recursion on
  // hostile or damaged input.
  if (level > stored_body_max_nesting) return fail(r.error("nesting too deep"));
  out = StoredFile{};
  return json::read_struct(r, "StoredFile", stored_file_fields(out, level));
}

}  // namespace zelto::core
