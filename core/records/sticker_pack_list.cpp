/*
 * Reads a pack search answer, insisting on an object and filling a local list that replaces the
 * caller's only on success.
 */
#include "core/records/sticker_pack_list.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, PackList& list) {
  if (json::Status object = sticker_record_object(reader, "PackList"); !object) return object;
  PackList read;
  json::Status status = json::read_struct(reader, "PackList", json::required("items", read.items));
  if (status) list = std::move(read);
  return status;
}

}  // namespace zelto::core
