#include "core/records/link_preview.hpp"

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, LinkPreview& preview) {
  LinkPreview p;
  json::Status status = json::read_struct(
      reader, "LinkPreview", json::required("id", p.id), json::required("url", p.url),
      json::optional("site_name", p.site_name), json::optional("title", p.title),
      json::optional("description", p.description), json::required("has_image", p.has_image),
      json::optional("image_width", p.image_width), json::optional("image_height", p.image_height),
      json::optional("image_preview", p.image_preview));
  if (status) preview = std::move(p);
  return status;
}

void write_json(json::Writer& writer, const LinkPreview& p) {
  writer.begin_object();
  writer.field("id", p.id);
  writer.field("url", p.url);
  writer.field("site_name", p.site_name);
  writer.field("title", p.title);
  writer.field("description", p.description);
  writer.field("has_image", p.has_image);
  writer.field("image_width", p.image_width);
  writer.field("image_height", p.image_height);
  writer.field("image_preview", p.image_preview);
  writer.end_object();
}

}  // namespace zelto::core
