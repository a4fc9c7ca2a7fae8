#pragma once
// The report the page drafts: what is reported, why, the reporter's note and whether the person
// is to be blocked too. It comes from the page only and is never written back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::chat {

enum class ReportReason : std::uint8_t {
  spam,
  harassment,
  hate,
  violence,
  sexual,
  child_safety,
  illegal,
  other
};

std::string_view report_reason_name(ReportReason reason);

struct ReportDraft {
  core::Uuid conversation_id;
  std::optional<core::Uuid> message_id;
  std::optional<core::Uuid> user_id;  // consulted only without a message
  ReportReason reason = ReportReason::spam;
  std::optional<std::string> comment;
  bool block = false;
};

// The reason's name byte for byte; any other value fails.
core::json::Status read_json(core::json::Reader& reader, ReportReason& reason);
// An object: `conversation_id` and `reason` required, unknown keys skipped, a repeated key
// refused, `block` true or false only.
core::json::Status report_draft_read(core::json::Reader& reader, ReportDraft& draft);

}  // namespace zelto::chat
