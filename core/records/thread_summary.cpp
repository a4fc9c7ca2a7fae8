#include "core/records/thread_summary.hpp"

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, ThreadSummary& thread) {
  ThreadSummary t;
  json::Status status = json::read_struct(
      reader, "ThreadSummary", json::required("reply_count", t.reply_count),
      json::optional("last_reply_at", t.last_reply_at),
      json::optional("last_reply_seq", t.last_reply_seq), json::defaulted("repliers", t.repliers),
      json::optional("following", t.following), json::optional("last_read_seq", t.last_read_seq));
  if (status) thread = std::move(t);
  return status;
}

void write_json(json::Writer& writer, const ThreadSummary& t) {
  writer.begin_object();
  writer.field("reply_count", t.reply_count);
  writer.field("last_reply_at", t.last_reply_at);
  writer.field("last_reply_seq", t.last_reply_seq);
  writer.field("repliers", t.repliers);
  writer.field("following", t.following);
  writer.field("last_read_seq", t.last_read_seq);
  writer.end_object();
}

}  // namespace zelto::core
