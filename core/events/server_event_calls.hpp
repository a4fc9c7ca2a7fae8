#pragma once
// The data of the realtime call events, and the shapes the three group-call events keep of it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/records/call_info.hpp"
#include "core/records/call_source.hpp"
#include "core/records/group_call_reason.hpp"

namespace zelto::core {

// "call.updated".
struct CallUpdatedData {
  CallInfo call;
  std::optional<std::string> reason;  // free text, unchecked
  std::optional<Uuid> device_id;

  friend bool operator==(const CallUpdatedData&, const CallUpdatedData&) = default;
};

// The data of the three group-call events, as sent.
struct GroupCallData {
  CallInfo call;
  bool ring = false;
  std::uint32_t joined_count = 0;
  std::optional<GroupCallReason> reason;
  std::optional<Uuid> user_id;
  std::optional<Uuid> device_id;
  std::optional<Uuid> by;
  std::vector<std::string> sources;  // names as received, order and repeats kept

  friend bool operator==(const GroupCallData&, const GroupCallData&) = default;
};

// What each group-call event keeps of its data.
struct GroupCallStarted {
  CallInfo call;
  std::uint32_t joined_count = 0;
  bool ring = false;
  std::optional<Uuid> user_id;
  std::optional<Uuid> device_id;
  std::optional<Uuid> by;  // who started it

  friend bool operator==(const GroupCallStarted&, const GroupCallStarted&) = default;
};

struct GroupCallUpdated {
  CallInfo call;
  std::uint32_t joined_count = 0;
  std::optional<Uuid> user_id;
  std::optional<Uuid> device_id;
  std::optional<Uuid> by;
  GroupCallReason reason = GroupCallReason::other;  // other also when none was sent
  std::vector<CallSource> sources;

  friend bool operator==(const GroupCallUpdated&, const GroupCallUpdated&) = default;
};

struct GroupCallEnded {
  CallInfo call;
  std::uint32_t joined_count = 0;

  friend bool operator==(const GroupCallEnded&, const GroupCallEnded&) = default;
};

// Both from an object or from an array of their fields in declaration order.
json::Status read_json(json::Reader& reader, CallUpdatedData& data);
json::Status read_json(json::Reader& reader, GroupCallData& data);

GroupCallStarted group_call_started(GroupCallData data);
GroupCallUpdated group_call_updated(GroupCallData data);
GroupCallEnded group_call_ended(GroupCallData data);

}  // namespace zelto::core
