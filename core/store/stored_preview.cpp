/*
 * Converts a link preview to and from JSON through one shared field table. Writing has two
 * entries: one adds a named member to an open object, the other writes only the record.
 */
#include "core/store/stored_preview.hpp"

#include "core/json/json_field_table.hpp"

namespace zelto::core {

namespace {

template <class P>  // StoredPreview, or const StoredPreview for writing
auto stored_preview_fields(P& p) {
  return json::fields(json::required("url", p.url), json::omit_when_empty("title", p.title),
                      json::omit_when_empty("description", p.description),
                      json::omit_when_empty("site_name", p.site_name),
                      json::omit_when_empty("image", p.image, json::base64),
                      json::omit_when_empty("width", p.width),
                      json::omit_when_empty("height", p.height));
}

}  // namespace

void stored_preview_write(json::Writer& w, const std::optional<StoredPreview>& preview) {
  // The key is written even without a preview, so the writer must be inside an object at this
  // point.
  w.key("link_preview");
  if (!preview) {
    w.null();
    return;
  }
  stored_preview_record_write(w, *preview);
}

void stored_preview_record_write(json::Writer& w, const StoredPreview& preview) {
  json::write_fields(w, stored_preview_fields(preview));
}

json::Status stored_preview_read(json::Reader& r, StoredPreview& out) {
  // A reused object would otherwise keep the title or image of an earlier preview when the new
  // record leaves them out.
  out = StoredPreview{};
  return json::read_struct(r, "StoredPreview", stored_preview_fields(out));
}

}  // namespace zelto::core
