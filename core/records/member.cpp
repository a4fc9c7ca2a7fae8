#include "core/records/member.hpp"

#include <array>
#include <utility>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<MemberRole>, 2> role_texts{{
    {"owner", MemberRole::owner},
    {"member", MemberRole::member},
}};

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // Member, or const Member for writing
auto member_fields(R& m) {
  return json::fields(json::required("user", m.user), json::required("role", m.role),
                      json::required("last_read_seq", m.last_read_seq),
                      json::defaulted("admin", m.admin),
                      json::optional("restricted_until", m.restricted_until));
}

}  // namespace

json::Status read_json(json::Reader& reader, MemberRole& role) {
  return json::read_variant(reader, role, role_texts);
}

json::Status read_json(json::Reader& reader, Member& member) {
  Member m;
  json::Status status = json::read_struct(reader, "Member", member_fields(m));
  if (status) member = std::move(m);
  return status;
}

void write_json(json::Writer& writer, MemberRole role) {
  writer.value(json::enum_text(role_texts, role));
}

void write_json(json::Writer& writer, const Member& member) {
  json::write_fields(writer, member_fields(member));
}

}  // namespace zelto::core
