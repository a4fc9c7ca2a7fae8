#include "core/records/me.hpp"

#include <array>
#include <utility>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

// "other" is in the table so that it is written as "other"; any other unknown text reads as it
// through the catch-all.
constexpr std::array<json::EnumText<AccountRole>, 4> account_role_texts{{
    {"member", AccountRole::member},
    {"admin", AccountRole::admin},
    {"auditor", AccountRole::auditor},
    {"other", AccountRole::other},
}};

constexpr std::array<json::EnumText<Locale>, 2> locale_texts{{
    {"ar", Locale::ar},
    {"en", Locale::en},
}};

constexpr std::array<json::EnumText<PrivacyLevel>, 3> privacy_level_texts{{
    {"everyone", PrivacyLevel::everyone},
    {"contacts", PrivacyLevel::contacts},
    {"nobody", PrivacyLevel::nobody},
}};

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // Privacy, or const Privacy for writing
auto privacy_fields(R& p) {
  return json::fields(json::required("last_seen", p.last_seen), json::required("photo", p.photo),
                      json::required("phone", p.phone), json::required("find", p.find),
                      json::required("messages", p.messages));
}

template <class R>  // Me, or const Me for writing
auto me_fields(R& m) {
  return json::fields(
      json::required("id", m.id), json::required("username", m.username),
      json::required("display_name", m.display_name), json::optional("email", m.email),
      json::required("role", m.role), json::required("locale", m.locale),
      json::required("must_change_password", m.must_change_password),
      json::required("totp_enabled", m.totp_enabled),
      json::defaulted("last_seen_visible", m.last_seen_visible),
      json::optional("privacy", m.privacy), json::optional("photo", m.photo),
      json::optional("phone", m.phone), json::optional("custom_status", m.custom_status),
      json::defaulted("username_locked", m.username_locked),
      json::optional("username_changeable_at", m.username_changeable_at));
}

}  // namespace

json::Status read_json(json::Reader& reader, AccountRole& role) {
  return json::read_variant(reader, role, account_role_texts, AccountRole::other);
}

void write_json(json::Writer& writer, AccountRole role) {
  writer.value(json::enum_text(account_role_texts, role));
}

json::Status read_json(json::Reader& reader, Locale& locale) {
  return json::read_variant(reader, locale, locale_texts);
}

void write_json(json::Writer& writer, Locale locale) {
  writer.value(json::enum_text(locale_texts, locale));
}

json::Status read_json(json::Reader& reader, PrivacyLevel& level) {
  return json::read_variant(reader, level, privacy_level_texts);
}

void write_json(json::Writer& writer, PrivacyLevel level) {
  writer.value(json::enum_text(privacy_level_texts, level));
}

json::Status read_json(json::Reader& reader, Privacy& privacy) {
  Privacy p;
  json::Status status = json::read_struct(reader, "Privacy", privacy_fields(p));
  if (status) privacy = p;
  return status;
}

void write_json(json::Writer& writer, const Privacy& privacy) {
  json::write_fields(writer, privacy_fields(privacy));
}

json::Status read_json(json::Reader& reader, Me& me) {
  // Read into a fresh record so that defaults never come from a previous value.
  Me m;
  json::Status status = json::read_struct(reader, "Me", me_fields(m));
  if (status) me = std::move(m);
  return status;
}

void write_json(json::Writer& writer, const Me& me) { json::write_fields(writer, me_fields(me)); }

}  // namespace zelto::core
