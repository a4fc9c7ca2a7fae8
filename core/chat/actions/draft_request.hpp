#pragma once
// A draft as the page saves it, passed on to the server.

#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::chat {

struct DraftRequest {
  std::optional<core::Uuid> thread_root_id;  // none: the chat's own draft
  std::string text;
  std::optional<core::Uuid> reply_to_id;
  std::optional<std::string> reply_quote;

  friend bool operator==(const DraftRequest&, const DraftRequest&) = default;
};

// Object or array form; only text is required.
core::json::Status read_json(core::json::Reader& reader, DraftRequest& draft);

// The server's body, compact, in member order: thread_root_id and reply_quote only when set,
// text always, reply_to_id always (null when none).
std::string draft_request_body(const DraftRequest& draft);

}  // namespace zelto::chat
