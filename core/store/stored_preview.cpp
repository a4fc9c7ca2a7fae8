#include "core/store/stored_preview.hpp"

#include "core/base/base64.hpp"
#include "core/json/json_field_table.hpp"

namespace zelto::core {

void stored_preview_write(json::Writer& w, const std::optional<StoredPreview>& preview) {
  w.key("link_preview");
  if (!preview) {
    w.null();
    return;
  }
  w.begin_object();
  w.field("url", preview->url);
  w.field_if("title", preview->title);
  w.field_if("description", preview->description);
  w.field_if("site_name", preview->site_name);
  if (preview->image) w.field("image", base64_encode(*preview->image));
  w.field_if("width", preview->width);
  w.field_if("height", preview->height);
  w.end_object();
}

json::Status stored_preview_read(json::Reader& r, StoredPreview& out) {
  out = StoredPreview{};
  return json::read_struct(
      r, "StoredPreview",
      json::fields(json::required("url", out.url), json::optional("title", out.title),
                   json::optional("description", out.description),
                   json::optional("site_name", out.site_name),
                   json::optional("image", out.image, json::read_base64),
                   json::optional("width", out.width), json::optional("height", out.height)));
}

}  // namespace zelto::core
