#include "core/records/link_preview.hpp"

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // LinkPreview, or const LinkPreview for writing
auto link_preview_fields(R& p) {
  return json::fields(
      json::required("id", p.id), json::required("url", p.url),
      json::optional("site_name", p.site_name), json::optional("title", p.title),
      json::optional("description", p.description), json::required("has_image", p.has_image),
      json::optional("image_width", p.image_width), json::optional("image_height", p.image_height),
      json::optional("image_preview", p.image_preview));
}

}  // namespace

json::Status read_json(json::Reader& reader, LinkPreview& preview) {
  LinkPreview p;
  json::Status status = json::read_struct(reader, "LinkPreview", link_preview_fields(p));
  if (status) preview = std::move(p);
  return status;
}

void write_json(json::Writer& writer, const LinkPreview& p) {
  json::write_fields(writer, link_preview_fields(p));
}

}  // namespace zelto::core
