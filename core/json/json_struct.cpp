/*
 * Words the failures of the read_struct template, each naming the record and passing through
 * Reader::error, which puts the current key path in front. Nothing here moves the reader, so the
 * path shown depends on when the template calls.
 */
#include "core/json/json_struct.hpp"

#include <string>

#include "core/json/json_kind_name.hpp"

namespace zelto::core::json::struct_detail {

namespace {

std::string of_struct(std::string_view name) {
  std::string text = " of struct ";
  text.append(name);
  return text;
}

std::string quoted(std::string_view key) {
  std::string text = "\"";
  text.append(key);
  text.push_back('"');
  return text;
}

}  // namespace

ReadError wrong_type(const Reader& r, std::string_view name) {
  std::string what = "expected struct ";
  what.append(name);
  what.append(", found ");
  what.append(kind_name(r.peek()));
  return r.error(what);
}

// Called while the object is being walked, so the path already ends in the repeated key.
ReadError duplicate_field(const Reader& r, std::string_view name, std::string_view key) {
  return r.error("duplicate field " + quoted(key) + of_struct(name));
}

// Called after the object has been read, when the path is back at the record itself; the message
// therefore has to name the key.
ReadError missing_field(const Reader& r, std::string_view name, std::string_view key) {
  return r.error("missing field " + quoted(key) + of_struct(name));
}

// position counts from zero: if the second of three fields is the first required one not given,
// the text says "invalid length 1" and "with 3 elements".
ReadError invalid_length(const Reader& r, std::string_view name, std::size_t position,
                         std::size_t fields) {
  std::string what = "invalid length ";
  what.append(std::to_string(position));
  what.append(", expected struct ");
  what.append(name);
  what.append(" with ");
  what.append(std::to_string(fields));
  what.append(" elements");
  return r.error(what);
}

ReadError too_many_values(const Reader& r, std::string_view name, std::size_t fields) {
  std::string what = "trailing values, expected struct ";
  what.append(name);
  what.append(" with ");
  what.append(std::to_string(fields));
  what.append(" elements");
  return r.error(what);
}

}  // namespace zelto::core::json::struct_detail
