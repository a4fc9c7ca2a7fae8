#pragma once
// The chat records, read from their object form (keys by name, in any order) or their array form
// (values by position, in declaration order):
//
//   return json::read_struct(r, "Photo", json::required("id", p.id),
//                            json::required("updated_at", p.updated_at));
//
// Fields are those of json_record.hpp with the same presence rules. In the object form an unknown
// key is skipped with its value and a declared key given twice fails. In the array form the array
// may stop early where every field behind it has a default or is optional; a missing required
// field fails naming its position, and more values than fields fail. Every failure names the
// record, so a caller far up the document still sees which record did not read.

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "core/json/json_reader.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core::json {

namespace struct_detail {

ReadError wrong_type(const Reader& r, std::string_view name);
ReadError duplicate_field(const Reader& r, std::string_view name, std::string_view key);
ReadError missing_field(const Reader& r, std::string_view name, std::string_view key);
ReadError invalid_length(const Reader& r, std::string_view name, std::size_t position,
                         std::size_t fields);
ReadError too_many_values(const Reader& r, std::string_view name, std::size_t fields);

}  // namespace struct_detail

template <Presence... P, class... T, class... ReadValue>
Status read_struct(Reader& r, std::string_view name, Field<P, T, ReadValue>... fields) {
  constexpr std::size_t field_count = sizeof...(fields);
  std::array<bool, field_count> seen{};

  Status status;
  const bool from_array = r.peek() == Kind::array;
  if (r.peek() == Kind::object) {
    status = r.object([&](std::string_view key) -> Status {
      Status result;
      bool matched = false;
      std::size_t index = 0;
      auto try_field = [&](auto& field) {
        if (!matched && key == field.key) {
          matched = true;
          if (seen[index]) {
            result = fail(struct_detail::duplicate_field(r, name, key));
          } else {
            seen[index] = true;
            result = field.read(r);
          }
        }
        ++index;
      };
      (try_field(fields), ...);
      if (!matched) return r.skip();
      return result;
    });
  } else if (from_array) {
    std::size_t given = 0;
    status = r.array([&]() -> Status {
      if (given == field_count) return fail(struct_detail::too_many_values(r, name, field_count));
      Status result;
      std::size_t index = 0;
      auto read_at = [&](auto& field) {
        if (index++ == given) result = field.read(r);
      };
      (read_at(fields), ...);
      seen[given++] = true;
      return result;
    });
  } else {
    return fail(struct_detail::wrong_type(r, name));
  }
  if (!status) return status;

  std::size_t index = 0;
  auto check_absent = [&](auto& field) {
    using F = std::remove_cvref_t<decltype(field)>;
    if (status && !seen[index]) {
      if constexpr (F::presence == Presence::required) {
        status = fail(from_array ? struct_detail::invalid_length(r, name, index, field_count)
                                 : struct_detail::missing_field(r, name, field.key));
      } else if constexpr (F::presence == Presence::optional) {
        field.target->reset();
      }
    }
    ++index;
  };
  (check_absent(fields), ...);
  return status;
}

}  // namespace zelto::core::json
