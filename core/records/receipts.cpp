#include "core/records/receipts.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, ReadReceipt& receipt) {
  ReadReceipt r;
  json::Status status =
      json::read_struct(reader, "ReadReceipt", json::required("user_id", r.user_id),
                        json::required("read_at", r.read_at));
  if (status) receipt = std::move(r);
  return status;
}

json::Status read_json(json::Reader& reader, Receipts& receipts) {
  Receipts r;
  json::Status status =
      json::read_struct(reader, "Receipts", json::required("message_id", r.message_id),
                        json::required("read", r.read), json::required("not_read", r.not_read),
                        json::optional("read_count", r.read_count),
                        json::optional("not_read_count", r.not_read_count),
                        json::optional("next_cursor", r.next_cursor));
  if (status) receipts = std::move(r);
  return status;
}

void write_json(json::Writer& writer, const ReadReceipt& receipt) {
  writer.begin_object();
  writer.field("user_id", receipt.user_id);
  writer.field("read_at", receipt.read_at);
  writer.end_object();
}

void write_json(json::Writer& writer, const Receipts& receipts) {
  writer.begin_object();
  writer.field("message_id", receipts.message_id);
  writer.field("read", receipts.read);
  writer.field("not_read", receipts.not_read);
  writer.field("read_count", receipts.read_count);
  writer.field("not_read_count", receipts.not_read_count);
  writer.field("next_cursor", receipts.next_cursor);
  writer.end_object();
}

}  // namespace zelto::core
