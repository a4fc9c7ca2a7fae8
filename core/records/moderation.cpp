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

// An update sends only what it changes, never as null.
template <class R>  // PermissionsUpdate, or const PermissionsUpdate for writing
auto permissions_update_fields(R& u) {
  return json::fields(
      json::omit_when_empty("send", u.send), json::omit_when_empty("add_members", u.add_members),
      json::omit_when_empty("edit_info", u.edit_info), json::omit_when_empty("pin", u.pin));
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
    return json::read_record(reader, permissions_update_fields(update));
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

namespace {

template <class R>  // ModerationUpdate, or const ModerationUpdate for writing
auto moderation_update_fields(R& u) {
  return json::fields(json::omit_when_empty("permissions", u.permissions, read_permissions_update),
                      json::omit_when_empty("slow_mode_seconds", u.slow_mode_seconds));
}

}  // namespace

json::Status read_json(json::Reader& reader, ModerationUpdate& update) {
  return json::read_record(reader, moderation_update_fields(update));
}

void write_json(json::Writer& writer, const ChatPermissions& permissions) {
  json::write_fields(writer, chat_permissions_fields(permissions));
}

void write_json(json::Writer& writer, const Moderation& moderation) {
  json::write_fields(writer, moderation_fields(moderation));
}

void write_json(json::Writer& writer, const PermissionsUpdate& update) {
  json::write_fields(writer, permissions_update_fields(update));
}

void write_json(json::Writer& writer, const ModerationUpdate& update) {
  json::write_fields(writer, moderation_update_fields(update));
}

}  // namespace zelto::core
