/*
 * Builds the body of a change to a scheduled message from the values that are set.
 */
#include "core/records/scheduled_update.hpp"

#include "core/json/json_field_table.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

std::string api_scheduled_update_body(const ScheduledUpdate& update) {
  json::Writer writer;
  // Empty means no value here: a body set to empty text is still written.
  json::write_fields(writer, json::fields(json::omit_when_empty("send_at", update.send_at),
                                          json::omit_when_empty("body", update.body)));
  return writer.take();
}

}  // namespace zelto::core
