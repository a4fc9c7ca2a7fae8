#pragma once
// A message request: a chat opened by someone the other person has not chatted with before.
// Which side the signed-in user is on is told by `by_user_id`.

#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

struct ChatRequest {
  std::string state;  // carried, never interpreted
  Uuid by_user_id;

  friend bool operator==(const ChatRequest&, const ChatRequest&) = default;
};

json::Status read_json(json::Reader& reader, ChatRequest& request);
void write_json(json::Writer& writer, const ChatRequest& request);

}  // namespace zelto::core
