#include "core/records/user.hpp"

#include <array>
#include <utility>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<UserStatus>, 2> user_status_texts{{
    {"active", UserStatus::active},
    {"disabled", UserStatus::disabled},
}};

constexpr std::array<json::EnumText<LastSeen>, 5> last_seen_texts{{
    {"recently", LastSeen::recently},
    {"within_week", LastSeen::within_week},
    {"within_month", LastSeen::within_month},
    {"long_ago", LastSeen::long_ago},
    {"never", LastSeen::never},
}};

// The order the writer writes the keys in. The page tells a deleted account by the key's
// presence, so `deleted` is written only when true.
template <class R>  // User, or const User for writing
auto user_fields(R& u) {
  return json::fields(
      json::required("id", u.id), json::required("username", u.username),
      json::required("display_name", u.display_name), json::required("status", u.status),
      json::optional("last_seen", u.last_seen), json::optional("last_seen_at", u.last_seen_at),
      json::optional("photo", u.photo), json::optional("custom_status", u.custom_status),
      json::optional("phone", u.phone), json::omit_when_empty("deleted", u.deleted));
}

}  // namespace

json::Status read_json(json::Reader& reader, UserStatus& status) {
  return json::read_variant(reader, status, user_status_texts);
}

void write_json(json::Writer& writer, UserStatus status) {
  writer.value(json::enum_text(user_status_texts, status));
}

json::Status read_json(json::Reader& reader, LastSeen& last_seen) {
  return json::read_variant(reader, last_seen, last_seen_texts);
}

void write_json(json::Writer& writer, LastSeen last_seen) {
  writer.value(json::enum_text(last_seen_texts, last_seen));
}

json::Status read_json(json::Reader& reader, User& user) {
  // Read into a fresh record so that `deleted` never comes from a previous value.
  User u;
  json::Status status = json::read_struct(reader, "User", user_fields(u));
  if (status) user = std::move(u);
  return status;
}

void write_json(json::Writer& writer, const User& user) {
  json::write_fields(writer, user_fields(user));
}

}  // namespace zelto::core
