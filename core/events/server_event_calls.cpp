/*
 * Reads the data of the call events and cuts the group-call data down to what each group-call
 * event keeps. The three group-call events share one wide record, `GroupCallData`; the
 * `group_call_*` functions take it by value and move the call out of it.
 */
#include "core/events/server_event_calls.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, CallUpdatedData& data) {
  CallUpdatedData d;
  // The argument order is also the element order of the array form, so it has to follow the
  // declaration.
  json::Status status = json::read_struct(reader, "CallUpdatedData", json::required("call", d.call),
                                          json::optional("reason", d.reason),
                                          json::optional("device_id", d.device_id));
  if (status) data = std::move(d);
  return status;
}

json::Status read_json(json::Reader& reader, GroupCallData& data) {
  GroupCallData d;
  json::Status status = json::read_struct(
      reader, "GroupCallData", json::required("call", d.call), json::defaulted("ring", d.ring),
      json::defaulted("joined_count", d.joined_count), json::optional("reason", d.reason),
      json::optional("user_id", d.user_id), json::optional("device_id", d.device_id),
      json::optional("by", d.by), json::defaulted("sources", d.sources));
  if (status) data = std::move(d);
  return status;
}

GroupCallStarted group_call_started(GroupCallData data) {
  // Filled by position: `user_id`, `device_id` and `by` share one type, so a swap would still
  // compile. Reason and sources are dropped.
  return {std::move(data.call), data.joined_count, data.ring,
          data.user_id,         data.device_id,    data.by};
}

GroupCallUpdated group_call_updated(GroupCallData data) {
  std::vector<CallSource> sources = call_sources_from_names(data.sources);
  return {std::move(data.call), data.joined_count, data.user_id,
          data.device_id,       data.by,           data.reason.value_or(GroupCallReason::other),
          std::move(sources)};
}

GroupCallEnded group_call_ended(GroupCallData data) {
  return {std::move(data.call), data.joined_count};
}

}  // namespace zelto::core
