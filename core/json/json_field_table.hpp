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
// The writer puts every key, an absent optional as null, each value by its write_json. A record
// whose writer leaves keys out or words a value its own way keeps its own writer.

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
  std::apply([&](const F&... f) { (w.field(f.key, *f.target), ...); }, table.fields);
  w.end_object();
}

}  // namespace zelto::core::json
