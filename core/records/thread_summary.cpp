#include "core/records/thread_summary.hpp"

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // ThreadSummary, or const ThreadSummary for writing
auto thread_summary_fields(R& t) {
  return json::fields(
      json::required("reply_count", t.reply_count),
      json::optional("last_reply_at", t.last_reply_at),
      json::optional("last_reply_seq", t.last_reply_seq), json::defaulted("repliers", t.repliers),
      json::optional("following", t.following), json::optional("last_read_seq", t.last_read_seq));
}

}  // namespace

json::Status read_json(json::Reader& reader, ThreadSummary& thread) {
  ThreadSummary t;
  json::Status status = json::read_struct(reader, "ThreadSummary", thread_summary_fields(t));
  if (status) thread = std::move(t);
  return status;
}

void write_json(json::Writer& writer, const ThreadSummary& t) {
  json::write_fields(writer, thread_summary_fields(t));
}

}  // namespace zelto::core
