/*
 * Reads a report draft from JSON and turns its reason from text to enum and back. One table serves
 * both directions.
 */
#include "core/chat/safety/report_draft.hpp"

#include <array>
#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

// The rows must stand in the order of the enum, because report_reason_name uses the enum value as
// the index: hate is 2 and finds the third row.
constexpr std::array<json::EnumText<ReportReason>, 8> reason_texts{{
    {"spam", ReportReason::spam},
    {"harassment", ReportReason::harassment},
    {"hate", ReportReason::hate},
    {"violence", ReportReason::violence},
    {"sexual", ReportReason::sexual},
    {"child_safety", ReportReason::child_safety},
    {"illegal", ReportReason::illegal},
    {"other", ReportReason::other},
}};

}  // namespace

std::string_view report_reason_name(ReportReason reason) {
  return reason_texts[static_cast<std::size_t>(reason)].text;
}

json::Status read_json(json::Reader& reader, ReportReason& reason) {
  return json::read_enum<ReportReason>(reader, reason, reason_texts);
}

json::Status report_draft_read(json::Reader& reader, ReportDraft& draft) {
  // Filled apart from the caller's draft, which a failed read therefore leaves untouched. Absent
  // optional keys stay empty.
  ReportDraft read;
  json::Status status = json::read_record(
      reader, json::required("conversation_id", read.conversation_id),
      json::optional("message_id", read.message_id), json::optional("user_id", read.user_id),
      json::required("reason", read.reason), json::optional("comment", read.comment),
      json::defaulted("block", read.block));
  if (status) draft = std::move(read);
  return status;
}

}  // namespace zelto::chat
