#pragma once
// A call as the server keeps it, and the ticket with which the page joins a call's media. The
// calls feature reads their fields; until then each is kept as the JSON object it came as, so
// nothing of it is lost on the way.

#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::core {

struct Call {
  std::string json;  // the object's text as received

  // The whole answer of the call requests (GET v1/calls/{id}, leave, decline, ...).
  static Result<Call, json::ReadError> read_body(std::string_view body);
  friend bool operator==(const Call&, const Call&) = default;
};

struct CallJoin {
  std::string json;  // the object's text as received

  static Result<CallJoin, json::ReadError> read_body(std::string_view body);
  friend bool operator==(const CallJoin&, const CallJoin&) = default;
};

// A JSON object alone, white space around it dropped; what `Call` and `CallJoin` keep.
Result<std::string, json::ReadError> json_object_text(std::string_view text);

}  // namespace zelto::core
