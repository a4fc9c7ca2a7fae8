#pragma once
// Records read from a table of fields:
//
//   json::Status read_json(json::Reader& r, Problem& p) {
//     return json::read_record(r, json::required("status", p.status),
//                              json::required("code", p.code),
//                              json::optional("request_id", p.request_id));
//   }
//
// Keys are matched byte for byte; an undeclared key is skipped with its value, whatever it holds;
// a declared key that occurs twice fails, even with equal values.
// required: a missing key or null fails. optional (target std::optional<U> or Boxed<U>): missing or
// null is none. defaulted: the target already holds the default, which a missing key keeps; null
// fails. Each field may take its own value reader, a callable (Reader&, T&) -> Status, as third
// argument (for optional fields it reads the U).
//
// Three readers share the table and differ in the forms they take and the words they fail with,
// which callers and the page quote:
//   read_record           the object form only.
//   read_record_or_array  records the page hands in as command arguments: the object form, or
//                         the array form (values by position in declaration order).
//   read_struct           the chat records, object or array form, every failure naming the
//                         record so a caller far up the document still sees which did not read.
// In the array form the array may stop early where every field behind it has a default or is
// optional; a missing required field fails, and more values than fields fail.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/base64.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::core::json {

enum class Presence : std::uint8_t { required, optional, defaulted };

struct ReadByAdl {
  template <class T>
  Status operator()(Reader& r, T& out) const {
    return read_json(r, out);
  }
};

template <Presence P, class T, class ReadValue>
struct Field {
  static constexpr Presence presence = P;

  std::string_view key;
  T* target;
  ReadValue read_value;

  Status read(Reader& r) {
    if (r.is_null()) {
      if constexpr (P == Presence::optional) {
        target->reset();
        return r.skip();
      } else {
        return fail(r.error("null where a value is required"));
      }
    }
    if constexpr (P == Presence::optional) {
      typename T::value_type value{};
      if (Status status = read_value(r, value); !status) return status;
      *target = std::move(value);
      return {};
    } else {
      return read_value(r, *target);
    }
  }
};

template <class T, class ReadValue = ReadByAdl>
Field<Presence::required, T, ReadValue> required(std::string_view key, T& target,
                                                 ReadValue read_value = {}) {
  return {key, &target, std::move(read_value)};
}

template <class U, class ReadValue = ReadByAdl>
Field<Presence::optional, std::optional<U>, ReadValue> optional(std::string_view key,
                                                                std::optional<U>& target,
                                                                ReadValue read_value = {}) {
  return {key, &target, std::move(read_value)};
}

template <class U, class ReadValue = ReadByAdl>
Field<Presence::optional, Boxed<U>, ReadValue> optional(std::string_view key, Boxed<U>& target,
                                                        ReadValue read_value = {}) {
  return {key, &target, std::move(read_value)};
}

template <class T, class ReadValue = ReadByAdl>
Field<Presence::defaulted, T, ReadValue> defaulted(std::string_view key, T& target,
                                                   ReadValue read_value = {}) {
  return {key, &target, std::move(read_value)};
}

// Which of the readers above: the forms taken and the words of the failures.
struct RecordShape {
  enum class Wording : std::uint8_t { record, record_or_array, named_struct };

  Wording wording;
  std::string_view name;  // named_struct only

  bool takes_array() const { return wording != Wording::record; }
};

namespace record_detail {

// Null for a shape that leaves a value of the wrong type to the object reader's own error.
std::optional<ReadError> wrong_type(const Reader& r, const RecordShape& shape);
ReadError duplicate_key(const Reader& r, const RecordShape& shape, std::string_view key);
ReadError missing_key(const Reader& r, const RecordShape& shape, std::string_view key);
ReadError missing_value(const Reader& r, const RecordShape& shape, std::size_t position,
                        std::size_t fields, std::string_view key);
ReadError too_many_values(const Reader& r, const RecordShape& shape, std::size_t fields);

}  // namespace record_detail

namespace record_detail {

// One field of a table as the shared walk below sees it: the walk is one function for every
// record, and only each field type's read (shared by every record with a field of that type) is
// made per type.
struct FieldSlot {
  std::string_view key;
  Presence presence;
  void* field;
  Status (*read)(Reader&, void*);
  void (*reset)(void*);  // optional fields: the target set to none
};

template <class F>
Status read_field(Reader& r, void* field) {
  return static_cast<F*>(field)->read(r);
}

template <class F>
void reset_field(void* field) {
  static_cast<F*>(field)->target->reset();
}

template <class F>
FieldSlot slot_of(F& field) {
  FieldSlot slot{field.key, F::presence, &field, &read_field<F>, nullptr};
  if constexpr (F::presence == Presence::optional) slot.reset = &reset_field<F>;
  return slot;
}

// seen has one entry per slot, all false.
Status read_slots(Reader& r, const RecordShape& shape, std::span<const FieldSlot> slots,
                  std::span<bool> seen);

}  // namespace record_detail

template <Presence... P, class... T, class... ReadValue>
Status read_fields(Reader& r, const RecordShape& shape, Field<P, T, ReadValue>... fields) {
  const std::array<record_detail::FieldSlot, sizeof...(fields)> slots{
      record_detail::slot_of(fields)...};
  std::array<bool, sizeof...(fields)> seen{};
  return record_detail::read_slots(r, shape, slots, seen);
}

template <Presence... P, class... T, class... ReadValue>
Status read_record(Reader& r, Field<P, T, ReadValue>... fields) {
  return read_fields(r, RecordShape{RecordShape::Wording::record, {}}, std::move(fields)...);
}

template <Presence... P, class... T, class... ReadValue>
Status read_record_or_array(Reader& r, Field<P, T, ReadValue>... fields) {
  return read_fields(r, RecordShape{RecordShape::Wording::record_or_array, {}},
                     std::move(fields)...);
}

template <Presence... P, class... T, class... ReadValue>
Status read_struct(Reader& r, std::string_view name, Field<P, T, ReadValue>... fields) {
  return read_fields(r, RecordShape{RecordShape::Wording::named_struct, name},
                     std::move(fields)...);
}

// One entry of a value set: the JSON text and the value it stands for.
template <class E>
struct EnumText {
  std::string_view text;
  E value;
};

// Reads a JSON string that must equal, byte for byte, one text of the table. Any other string
// fails, unless a catch-all value is given, which it then reads as.
template <class E>
Status read_enum(Reader& r, E& out, std::span<const EnumText<std::type_identity_t<E>>> table,
                 std::optional<std::type_identity_t<E>> catch_all = std::nullopt) {
  std::string_view text;
  if (Status status = r.read(text); !status) return status;
  for (const auto& entry : table) {
    if (entry.text == text) {
      out = entry.value;
      return {};
    }
  }
  if (!catch_all) return fail(r.error("unknown value", text));
  out = *catch_all;
  return {};
}

// A JSON string holding canonical base64 (standard alphabet, padding required).
inline Status read_base64(Reader& r, std::vector<std::uint8_t>& out) {
  std::string_view text;
  if (Status status = r.read(text); !status) return status;
  std::optional<std::vector<std::uint8_t>> bytes = base64_decode(text);
  if (!bytes) return fail(r.error("not valid base64"));
  out = std::move(*bytes);
  return {};
}

}  // namespace zelto::core::json
