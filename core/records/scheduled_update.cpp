#include "core/records/scheduled_update.hpp"

#include "core/json/json_writer.hpp"

namespace zelto::core {

std::string api_scheduled_update_body(const ScheduledUpdate& update) {
  json::Writer writer;
  writer.begin_object();
  writer.field_if("send_at", update.send_at);
  writer.field_if("body", update.body);
  writer.end_object();
  return writer.take();
}

}  // namespace zelto::core
