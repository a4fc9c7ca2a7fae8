#pragma once
// The call records beside the call itself (call_info.hpp): the ticket with which the page joins a
// call's media room, the answer of starting or joining a call and the answer of whether a chat
// has a call going on. `Call` is the page form of a call as the call events carry it: written once
// by the call's writer and carried as that text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/wiping_allocator.hpp"
#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"
#include "core/records/call_info.hpp"

namespace zelto::core {

struct Call {
  std::string json;  // the page form, from the call's writer

  friend bool operator==(const Call&, const Call&) = default;
};

// The server's ticket for the call's media room. The room token is wiped when it is dropped.
struct CallJoin {
  std::string url;
  base::WipingString token;
  std::string identity;  // "<user_id>:<device_id>" in the room
  std::string expires_at;
  std::int64_t epoch = 0;  // the chat group's epoch as the server knows it

  friend bool operator==(const CallJoin&, const CallJoin&) = default;
};

struct CallJoined {
  CallInfo call;
  CallJoin join;

  friend bool operator==(const CallJoined&, const CallJoined&) = default;
};

// Whether a chat has a call going on: none when the key is absent or null.
struct Live {
  std::optional<CallInfo> call;

  friend bool operator==(const Live&, const Live&) = default;
};

json::Status read_json(json::Reader& reader, CallJoin& join);
json::Status read_json(json::Reader& reader, CallJoined& joined);
json::Status read_json(json::Reader& reader, Live& live);

// Each reads one whole JSON text: the object with white space around it and nothing else.
Result<CallInfo, json::ReadError> call_read(std::string_view text);
Result<CallJoin, json::ReadError> call_join_read(std::string_view text);
Result<CallJoined, json::ReadError> call_joined_read(std::string_view text);
Result<Live, json::ReadError> live_read(std::string_view text);

}  // namespace zelto::core
