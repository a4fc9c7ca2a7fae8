/*
 * Reads and writes read receipts through one field list per type, so both directions agree on the
 * keys and their order. Reading fills a local record and hands it over only on success; writing
 * passes the const record to the same list.
 */
#include "core/records/receipts.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // ReadReceipt, or const ReadReceipt for writing
auto read_receipt_fields(R& r) {
  return json::fields(json::required("user_id", r.user_id), json::required("read_at", r.read_at));
}

template <class R>  // Receipts, or const Receipts for writing
auto receipts_fields(R& r) {
  // The counts and the cursor may be missing, the two lists may not.
  return json::fields(json::required("message_id", r.message_id), json::required("read", r.read),
                      json::required("not_read", r.not_read),
                      json::optional("read_count", r.read_count),
                      json::optional("not_read_count", r.not_read_count),
                      json::optional("next_cursor", r.next_cursor));
}

}  // namespace

json::Status read_json(json::Reader& reader, ReadReceipt& receipt) {
  ReadReceipt r;
  json::Status status = json::read_struct(reader, "ReadReceipt", read_receipt_fields(r));
  if (status) receipt = std::move(r);
  return status;
}

json::Status read_json(json::Reader& reader, Receipts& receipts) {
  // A fresh record also keeps the next_cursor of an earlier page from staying behind when this
  // answer has none.
  Receipts r;
  json::Status status = json::read_struct(reader, "Receipts", receipts_fields(r));
  // On failure the caller's receipts stay as they were.
  if (status) receipts = std::move(r);
  return status;
}

void write_json(json::Writer& writer, const ReadReceipt& receipt) {
  json::write_fields(writer, read_receipt_fields(receipt));
}

void write_json(json::Writer& writer, const Receipts& receipts) {
  json::write_fields(writer, receipts_fields(receipts));
}

}  // namespace zelto::core
