#include "core/store/stored_file.hpp"

#include "core/base/base64.hpp"
#include "core/json/json_field_table.hpp"

namespace zelto::core {

namespace {

void write_bytes(json::Writer& w, std::string_view key, const std::vector<std::uint8_t>& bytes) {
  w.key(key);
  w.value(base64_encode(bytes));
}

template <class F>
auto stored_file_fields(F& f, int level) {
  auto thumb = [level](json::Reader& r, StoredFile& out) {
    return stored_file_read(r, out, level + 1);
  };
  return json::fields(
      json::required("upload", f.upload), json::required("key", f.key, json::read_base64),
      json::required("size", f.size), json::required("sha256", f.sha256, json::read_base64),
      json::required("name", f.name), json::required("mime", f.mime),
      json::optional("width", f.width), json::optional("height", f.height),
      json::optional("duration_ms", f.duration_ms),
      json::optional("waveform", f.waveform, json::read_base64),
      json::Field<json::Presence::optional, StoredThumb, decltype(thumb)>{"thumb", &f.thumb,
                                                                          thumb});
}

}  // namespace

StoredThumb::StoredThumb(StoredFile file)
    : file_(std::make_shared<const StoredFile>(std::move(file))) {}

StoredThumb& StoredThumb::operator=(StoredFile file) {
  file_ = std::make_shared<const StoredFile>(std::move(file));
  return *this;
}

bool operator==(const StoredThumb& a, const StoredThumb& b) {
  if (!a.file_ || !b.file_) return !a.file_ && !b.file_;
  return *a.file_ == *b.file_;
}

void stored_file_write(json::Writer& w, const StoredFile& file) {
  w.begin_object();
  w.field("upload", file.upload);
  write_bytes(w, "key", file.key);
  w.field("size", file.size);
  write_bytes(w, "sha256", file.sha256);
  w.field("name", file.name);
  w.field("mime", file.mime);
  w.field_if("width", file.width);
  w.field_if("height", file.height);
  w.field_if("duration_ms", file.duration_ms);
  if (file.waveform) write_bytes(w, "waveform", *file.waveform);
  if (file.thumb) {
    w.key("thumb");
    stored_file_write(w, *file.thumb);
  }
  w.end_object();
}

json::Status stored_file_read(json::Reader& r, StoredFile& out, int level) {
  if (level > stored_body_max_nesting) return fail(r.error("nesting too deep"));
  out = StoredFile{};
  return json::read_struct(r, "StoredFile", stored_file_fields(out, level));
}

}  // namespace zelto::core
