#include "core/events/server_event_calls.hpp"

#include <array>
#include <utility>

#include "core/json/json_record.hpp"
#include "core/json/json_struct.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<GroupCallReason>, 7> reason_texts{{
    {"joined", GroupCallReason::joined},
    {"connected", GroupCallReason::connected},
    {"left", GroupCallReason::left},
    {"declined", GroupCallReason::declined},
    {"ring_ended", GroupCallReason::ring_ended},
    {"muted", GroupCallReason::muted},
    {"removed", GroupCallReason::removed},
}};

constexpr std::array<json::EnumText<CallSource>, 3> source_texts{{
    {"microphone", CallSource::microphone},
    {"camera", CallSource::camera},
    {"screen_share", CallSource::screen_share},
}};

}  // namespace

json::Status read_json(json::Reader& reader, GroupCallReason& reason) {
  return json::read_variant(reader, reason, reason_texts, GroupCallReason::other);
}

json::Status read_json(json::Reader& reader, CallUpdatedData& data) {
  CallUpdatedData d;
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

std::vector<CallSource> call_sources_from_names(std::span<const std::string> names) {
  std::vector<CallSource> sources;
  for (const std::string& name : names) {
    for (const auto& entry : source_texts) {
      if (entry.text == name) {
        sources.push_back(entry.value);
        break;
      }
    }
  }
  return sources;
}

GroupCallStarted group_call_started(GroupCallData data) {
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
