#include "core/records/group_call_reason.hpp"

#include <array>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<GroupCallReason>, 8> reason_texts{{
    {"joined", GroupCallReason::joined},
    {"connected", GroupCallReason::connected},
    {"left", GroupCallReason::left},
    {"declined", GroupCallReason::declined},
    {"ring_ended", GroupCallReason::ring_ended},
    {"muted", GroupCallReason::muted},
    {"removed", GroupCallReason::removed},
    {"other", GroupCallReason::other},
}};

}  // namespace

json::Status read_json(json::Reader& reader, GroupCallReason& reason) {
  return json::read_variant(reader, reason, reason_texts, GroupCallReason::other);
}

void write_json(json::Writer& writer, GroupCallReason reason) {
  writer.value(json::enum_text(reason_texts, reason));
}

}  // namespace zelto::core
