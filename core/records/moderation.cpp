#include "core/records/moderation.hpp"

#include <array>
#include <cstddef>
#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // ChatPermissions, or const ChatPermissions for writing
auto chat_permissions_fields(R& p) {
  return json::fields(json::defaulted("send", p.send),
                      json::defaulted("add_members", p.add_members),
                      json::defaulted("edit_info", p.edit_info), json::defaulted("pin", p.pin));
}

template <class R>  // Moderation, or const Moderation for writing
auto moderation_fields(R& m) {
  return json::fields(json::required("permissions", m.permissions),
                      json::defaulted("slow_mode_seconds", m.slow_mode_seconds),
                      json::defaulted("is_owner", m.is_owner),
                      json::defaulted("can_moderate", m.can_moderate),
                      json::defaulted("can_send", m.can_send),
                      json::optional("restricted_until", m.restricted_until),
                      json::optional("next_send_at", m.next_send_at));
}

}  // namespace

json::Status read_json(json::Reader& reader, ChatPermissions& permissions) {
  ChatPermissions p;
  json::Status status = json::read_struct(reader, "ChatPermissions", chat_permissions_fields(p));
  if (status) permissions = std::move(p);
  return status;
}

json::Status read_json(json::Reader& reader, Moderation& moderation) {
  Moderation m;
  json::Status status = json::read_struct(reader, "Moderation", moderation_fields(m));
  if (status) moderation = std::move(m);
  return status;
}

namespace {

// A permissions update that is not null: an object by key or an array by position.
json::Status read_permissions_update(json::Reader& reader, PermissionsUpdate& update) {
  update = {};
  if (reader.peek() == json::Kind::object) {
    return json::read_record(reader, json::optional("send", update.send),
                             json::optional("add_members", update.add_members),
                             json::optional("edit_info", update.edit_info),
                             json::optional("pin", update.pin));
  }
  if (reader.peek() == json::Kind::array) {
    const std::array<std::optional<std::string>*, 4> slots{&update.send, &update.add_members,
                                                           &update.edit_info, &update.pin};
    std::size_t index = 0;
    return reader.array([&]() -> json::Status {
      if (index == slots.size()) return fail(reader.error("more than four permissions"));
      return json::read_json(reader, *slots[index++]);
    });
  }
  return fail(reader.error("permissions must be an object, an array or null"));
}

}  // namespace

json::Status permissions_update_read(json::Reader& reader, std::optional<PermissionsUpdate>& out) {
  if (reader.is_null()) {
    out.reset();
    return reader.skip();
  }
  PermissionsUpdate update;
  if (json::Status status = read_permissions_update(reader, update); !status) return status;
  out = std::move(update);
  return {};
}

json::Status read_json(json::Reader& reader, ModerationUpdate& update) {
  return json::read_record(
      reader, json::optional("permissions", update.permissions, read_permissions_update),
      json::optional("slow_mode_seconds", update.slow_mode_seconds));
}

void write_json(json::Writer& writer, const ChatPermissions& permissions) {
  json::write_fields(writer, chat_permissions_fields(permissions));
}

void write_json(json::Writer& writer, const Moderation& moderation) {
  json::write_fields(writer, moderation_fields(moderation));
}

void write_json(json::Writer& writer, const PermissionsUpdate& update) {
  writer.begin_object();
  writer.field_if("send", update.send);
  writer.field_if("add_members", update.add_members);
  writer.field_if("edit_info", update.edit_info);
  writer.field_if("pin", update.pin);
  writer.end_object();
}

void write_json(json::Writer& writer, const ModerationUpdate& update) {
  writer.begin_object();
  writer.field_if("permissions", update.permissions);
  writer.field_if("slow_mode_seconds", update.slow_mode_seconds);
  writer.end_object();
}

}  // namespace zelto::core
