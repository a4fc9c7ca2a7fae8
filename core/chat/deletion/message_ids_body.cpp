/*
 * Builds the JSON body that names messages by id and cuts long id lists into request-sized pieces.
 */
#include "core/chat/deletion/message_ids_body.hpp"

#include <algorithm>

#include "core/json/json_writer.hpp"

namespace zelto::chat {

std::string message_ids_body(const std::vector<Uuid>& ids) {
  core::json::Writer writer;
  writer.begin_object();
  writer.key("ids");
  writer.begin_array();
  for (const Uuid& id : ids) writer.value(id);
  writer.end_array();
  writer.end_object();
  return writer.take();
}

// Each batch is a copy, so a caller may move from it. With 250 ids the ranges are 0 to 100, 100 to
// 200 and 200 to 250, the `min` cutting the last one short.
std::vector<std::vector<Uuid>> message_id_batches(const std::vector<Uuid>& ids) {
  std::vector<std::vector<Uuid>> batches;
  for (std::size_t start = 0; start < ids.size(); start += message_batch_ids) {
    const std::size_t end = std::min(ids.size(), start + message_batch_ids);
    batches.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(start),
                         ids.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return batches;
}

}  // namespace zelto::chat
