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
// fields made with omit_when_empty. A record that words a value its own way keeps its own writer.

#include <concepts>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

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

template <class T, class ReadValue = ReadByAdl>
OmitWhenEmpty<Field<Presence::defaulted, T, ReadValue>> omit_when_empty(std::string_view key,
                                                                        T& target,
                                                                        ReadValue read_value = {}) {
  return {{key, &target, std::move(read_value)}};
}

namespace field_table_detail {

template <class T>
bool is_empty(const std::optional<T>& value) {
  return !value.has_value();
}

// Only a real bool: a number converting to one would be left out when zero.
template <std::same_as<bool> B>
bool is_empty(B value) {
  return !value;
}

template <class T>
requires requires(const T& value) { value.empty(); }
bool is_empty(const T& value) { return value.empty(); }

template <class F>
void write_field(Writer& w, const F& f) {
  w.field(f.key, *f.target);
}

template <class F>
void write_field(Writer& w, const OmitWhenEmpty<F>& f) {
  if (!is_empty(*f.target)) w.field(f.key, *f.target);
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
