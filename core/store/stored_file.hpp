#pragma once
// One encrypted file of a stored message body (also a voice note or a sticker), with everything
// needed to fetch and decrypt it again. Persistent: the history written by one version is read
// by the next and moved as it is to a newly linked computer, so the form below never changes.
//
//   {"upload":UUID,"key":b64,"size":n,"sha256":b64,"name":s,"mime":s
//    [,"width":n][,"height":n][,"duration_ms":n][,"waveform":b64][,"thumb":StoredFile]}
//
// Read also as an array of the values in that order, optional ones at the end left out; every
// optional value may be null.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

struct StoredFile;

// The thumbnail of a stored file: a whole stored file of its own (which may have one too), or
// none. Shared and never changed once made, so copies are cheap.
class StoredThumb {
 public:
  using value_type = StoredFile;

  StoredThumb() = default;
  StoredThumb(StoredFile file);  // NOLINT: a thumbnail is made from a file
  StoredThumb& operator=(StoredFile file);

  explicit operator bool() const { return file_ != nullptr; }
  const StoredFile& operator*() const { return *file_; }
  const StoredFile* operator->() const { return file_.get(); }
  void reset() { file_.reset(); }

  friend bool operator==(const StoredThumb& a, const StoredThumb& b);

 private:
  std::shared_ptr<const StoredFile> file_;
};

struct StoredFile {
  Uuid upload;
  std::vector<std::uint8_t> key;     // 32 bytes when this program made it; read at any length
  std::uint64_t size = 0;            // as the sender gave it
  std::vector<std::uint8_t> sha256;  // likewise
  std::string name;
  std::string mime;
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  std::optional<std::uint64_t> duration_ms;
  std::optional<std::vector<std::uint8_t>> waveform;
  StoredThumb thumb;

  friend bool operator==(const StoredFile&, const StoredFile&) = default;
};

// How deep objects and arrays of a stored body may nest, the body itself being the first level.
// It bounds chains of thumbnails within thumbnails.
inline constexpr int stored_body_max_nesting = 127;

// Appends the object at the writer's position (the caller has written its key or separator).
void stored_file_write(json::Writer& w, const StoredFile& file);

// Reads the record at the reader's position; `level` is its own nesting level in the body.
json::Status stored_file_read(json::Reader& r, StoredFile& out, int level);

}  // namespace zelto::core
