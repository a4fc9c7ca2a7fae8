#pragma once
// The call requests of the server API: their paths and bodies. Every call request goes out with
// the session's token through the chat core's authorised call, which sends what these build.

#include <string>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/records/call_source.hpp"

namespace zelto::core {

// v1/calls
std::string api_calls_path();
// {"conversation_id":...,"video":...}, and "group":true for a group start.
std::string api_call_start_body(const Uuid& conversation_id, bool video, bool group);
// v1/calls/{id}/<action>: join, leave, decline, ringing.
std::string api_call_action_path(const Uuid& call_id, std::string_view action);
// {"group":true}: the join of a group call.
std::string api_call_join_group_body();
// v1/calls/{id}/participants/{user}/<action>: mute, remove.
std::string api_call_participant_path(const Uuid& call_id, const Uuid& user_id,
                                      std::string_view action);
// {} for no sources, else {"sources":[...]} in the given order, repeats kept.
std::string api_call_mute_body(const std::vector<CallSource>& sources);
// v1/conversations/{id}/call
std::string api_conversation_call_path(const Uuid& conversation_id);

}  // namespace zelto::core
