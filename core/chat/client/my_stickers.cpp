#include "core/chat/client/my_stickers.hpp"

namespace zelto::chat {

void write_json(core::json::Writer& writer, StickerPackVisibility visibility) {
  writer.value(visibility == StickerPackVisibility::shared ? "shared" : "private");
}

void write_json(core::json::Writer& writer, const StickerPackView& p) {
  writer.begin_object();
  writer.field("id", p.id);
  writer.field("owner_id", p.owner_id);
  writer.field("title", p.title);
  writer.field("visibility", p.visibility);
  writer.field("company", p.company);
  writer.field("source", p.source);
  writer.field("sticker_count", p.sticker_count);
  writer.field("stickers", p.stickers);
  writer.field("created_at", p.created_at);
  writer.field("updated_at", p.updated_at);
  writer.end_object();
}

void write_json(core::json::Writer& writer, const MyStickers& mine) {
  writer.begin_object();
  writer.field("picker", mine.picker);
  writer.field("packs", mine.packs);
  writer.end_object();
}

}  // namespace zelto::chat
