#include "core/json/json_record.hpp"

#include <string>

#include "core/json/json_kind_name.hpp"

namespace zelto::core::json::record_detail {

namespace {

using Wording = RecordShape::Wording;

std::string quoted(std::string_view key) {
  std::string text = "\"";
  text.append(key);
  text.push_back('"');
  return text;
}

std::string of_struct(const RecordShape& shape) {
  std::string text = " of struct ";
  text.append(shape.name);
  return text;
}

std::string struct_with(const RecordShape& shape, std::size_t fields) {
  std::string text = "expected struct ";
  text.append(shape.name);
  text.append(" with ");
  text.append(std::to_string(fields));
  text.append(" elements");
  return text;
}

}  // namespace

std::optional<ReadError> wrong_type(const Reader& r, const RecordShape& shape) {
  if (shape.wording != Wording::named_struct) return std::nullopt;
  std::string what = "expected struct ";
  what.append(shape.name);
  what.append(", found ");
  what.append(kind_name(r.peek()));
  return r.error(what);
}

ReadError duplicate_key(const Reader& r, const RecordShape& shape, std::string_view key) {
  if (shape.wording != Wording::named_struct) return r.error("key occurs more than once");
  return r.error("duplicate field " + quoted(key) + of_struct(shape));
}

ReadError missing_key(const Reader& r, const RecordShape& shape, std::string_view key) {
  if (shape.wording != Wording::named_struct) return r.error("missing key " + quoted(key));
  return r.error("missing field " + quoted(key) + of_struct(shape));
}

ReadError missing_value(const Reader& r, const RecordShape& shape, std::size_t position,
                        std::size_t fields, std::string_view key) {
  if (shape.wording != Wording::named_struct) return r.error("missing value " + quoted(key));
  return r.error("invalid length " + std::to_string(position) + ", " + struct_with(shape, fields));
}

ReadError too_many_values(const Reader& r, const RecordShape& shape, std::size_t fields) {
  if (shape.wording != Wording::named_struct) {
    return r.error("more values than the record has members");
  }
  return r.error("trailing values, " + struct_with(shape, fields));
}

}  // namespace zelto::core::json::record_detail
