#pragma once
// A record's table of fields, declared once for both ways: the reader reads by it and the writer
// writes its keys in table order, which is the record's specified key order.
//
//   template <class P>  // Photo, or const Photo for writing
//   auto photo_fields(P& p) {
//     return json::fields(json::required("id", p.id), json::required("updated_at", p.updated_at));
//   }
//   read:   json::read_struct(r, "Photo", photo_fields(p));  (or read_record, read_record_or_array)
//   write:  json::write_fields(w, photo_fields(photo));
//
// The writer puts every key, an absent optional as null, each value by its write_json, except the
// fields made with omit_when_empty, and the absent ones while the writer leaves them out. A field
// whose value is worded its own way takes a value codec as its value reader: a reader with a member
// write(Writer&, const V&) that the writer then uses (base64 for bytes, or codec(read, write)
// pairing two functions).

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/base64.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core::json {

template <class... F>
struct FieldTable {
  std::tuple<F...> fields;
};

template <class... F>
FieldTable<F...> fields(F... f) {
  return {{std::move(f)...}};
}

// The optional field of a table built over a const record, for writing it.
template <class U, class ReadValue = ReadByAdl>
Field<Presence::optional, const std::optional<U>, ReadValue> optional(
    std::string_view key, const std::optional<U>& target, ReadValue read_value = {}) {
  return {key, &target, std::move(read_value)};
}

template <class U, class ReadValue = ReadByAdl>
Field<Presence::optional, const Boxed<U>, ReadValue> optional(std::string_view key,
                                                              const Boxed<U>& target,
                                                              ReadValue read_value = {}) {
  return {key, &target, std::move(read_value)};
}

// A field the writer leaves out while it is empty: an optional without a value, a false bool, a
// list without items. The reader takes it as an optional field (std::optional: missing or null is
// none) or as a defaulted one (anything else: missing keeps the empty value).
template <class F>
struct OmitWhenEmpty : F {};

template <class U, class ReadValue = ReadByAdl>
OmitWhenEmpty<Field<Presence::optional, std::optional<U>, ReadValue>> omit_when_empty(
    std::string_view key, std::optional<U>& target, ReadValue read_value = {}) {
  return {{key, &target, std::move(read_value)}};
}

template <class U, class ReadValue = ReadByAdl>
OmitWhenEmpty<Field<Presence::optional, const std::optional<U>, ReadValue>> omit_when_empty(
    std::string_view key, const std::optional<U>& target, ReadValue read_value = {}) {
  return {{key, &target, std::move(read_value)}};
}

template <class U, class ReadValue = ReadByAdl>
OmitWhenEmpty<Field<Presence::optional, Boxed<U>, ReadValue>> omit_when_empty(
    std::string_view key, Boxed<U>& target, ReadValue read_value = {}) {
  return {{key, &target, std::move(read_value)}};
}

template <class U, class ReadValue = ReadByAdl>
OmitWhenEmpty<Field<Presence::optional, const Boxed<U>, ReadValue>> omit_when_empty(
    std::string_view key, const Boxed<U>& target, ReadValue read_value = {}) {
  return {{key, &target, std::move(read_value)}};
}

template <class T, class ReadValue = ReadByAdl>
OmitWhenEmpty<Field<Presence::defaulted, T, ReadValue>> omit_when_empty(std::string_view key,
                                                                        T& target,
                                                                        ReadValue read_value = {}) {
  return {{key, &target, std::move(read_value)}};
}

// A field already made, left out while it is empty: for a target that is optional in its own way
// (a shared handle with a value_type, tested as a bool).
template <class F>
OmitWhenEmpty<F> omit_when_empty(F field) {
  return {std::move(field)};
}

// Bytes as canonical base64 text (standard alphabet, padding required), both ways.
struct Base64 {
  Status operator()(Reader& r, std::vector<std::uint8_t>& out) const { return read_base64(r, out); }
  void write(Writer& w, const std::vector<std::uint8_t>& bytes) const {
    w.value(base64_encode(bytes));
  }
};
inline constexpr Base64 base64{};

// A value's reader, a callable (Reader&, V&) -> Status, and its writer, (Writer&, const V&), as one
// value codec.
template <class Read, class Write>
struct Codec {
  Read read;
  Write write_value;

  template <class V>
  Status operator()(Reader& r, V& out) const {
    return read(r, out);
  }
  template <class V>
  void write(Writer& w, const V& value) const {
    write_value(w, value);
  }
};

template <class Read, class Write>
Codec<Read, Write> codec(Read read, Write write) {
  return {std::move(read), std::move(write)};
}

namespace field_table_detail {

template <class T>
bool is_empty(const T& value) {
  // Only a real bool: a number converting to one would be left out when zero.
  if constexpr (std::same_as<T, bool>) {
    return !value;
  } else if constexpr (requires { value.empty(); }) {
    return value.empty();
  } else {
    static_assert(
        requires { typename T::value_type; }, "omit_when_empty needs an optional value");
    return !static_cast<bool>(value);
  }
}

template <class ReadValue, class V>
void write_value(Writer& w, const ReadValue& read_value, const V& value) {
  if constexpr (requires { read_value.write(w, value); }) {
    read_value.write(w, value);
  } else {
    write_json(w, value);
  }
}

// Whether the writer's leave_out_absent drops the field as it holds now.
template <class F>
bool left_out(const Writer& w, const F& f) {
  if (!w.leaves_out_absent()) return false;
  if constexpr (F::presence == Presence::optional) {
    return !*f.target;
  } else if constexpr (F::presence == Presence::defaulted) {
    using V = std::remove_cvref_t<decltype(*f.target)>;
    if constexpr (std::same_as<V, bool> || requires(const V& v) { v.empty(); }) {
      return is_empty(*f.target);
    }
  }
  return false;
}

// An optional field's value reader reads the value inside, so its writer writes that, or null.
template <class F>
void write_field(Writer& w, const F& f) {
  if (left_out(w, f)) return;
  w.key(f.key);
  if constexpr (F::presence == Presence::optional) {
    if (*f.target) {
      write_value(w, f.read_value, **f.target);
    } else {
      w.null();
    }
  } else {
    write_value(w, f.read_value, *f.target);
  }
}

template <class F>
void write_field(Writer& w, const OmitWhenEmpty<F>& f) {
  if (!is_empty(*f.target)) write_field(w, static_cast<const F&>(f));
}

}  // namespace field_table_detail

template <class... F>
Status read_struct(Reader& r, std::string_view name, FieldTable<F...> table) {
  return std::apply([&](F&... f) { return read_struct(r, name, std::move(f)...); }, table.fields);
}

template <class... F>
Status read_record(Reader& r, FieldTable<F...> table) {
  return std::apply([&](F&... f) { return read_record(r, std::move(f)...); }, table.fields);
}

template <class... F>
Status read_record_or_array(Reader& r, FieldTable<F...> table) {
  return std::apply([&](F&... f) { return read_record_or_array(r, std::move(f)...); },
                    table.fields);
}

template <class... F>
void write_fields(Writer& w, const FieldTable<F...>& table) {
  w.begin_object();
  std::apply([&](const F&... f) { (field_table_detail::write_field(w, f), ...); }, table.fields);
  w.end_object();
}

}  // namespace zelto::core::json
