#pragma once
// Records the page hands in as command arguments: read from their object form (keys by name) or
// from their array form (values by position in declaration order). In the array form trailing
// members may be left out and take their defaults, a required one may not, and more values than
// members fail.

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>

#include "core/json/json_reader.hpp"
#include "core/json/json_record.hpp"

namespace zelto::chat {

template <core::json::Presence... P, class... T, class... R>
core::json::Status read_record_or_array(core::json::Reader& r,
                                        core::json::Field<P, T, R>... fields) {
  namespace json = core::json;
  if (r.peek() != json::Kind::array) return json::read_record(r, fields...);

  constexpr std::size_t member_count = sizeof...(fields);
  std::size_t given = 0;
  json::Status status = r.array([&]() -> json::Status {
    if (given == member_count)
      return core::fail(r.error("more values than the record has members"));
    json::Status result;
    std::size_t index = 0;
    auto read_at = [&](auto& field) {
      if (index++ == given) result = field.read(r);
    };
    (read_at(fields), ...);
    ++given;
    return result;
  });
  if (!status) return status;

  std::size_t index = 0;
  auto check_left_out = [&](auto& field) {
    using F = std::remove_cvref_t<decltype(field)>;
    if (status && index >= given) {
      if constexpr (F::presence == json::Presence::required) {
        std::string what = "missing value \"";
        what.append(field.key);
        what.push_back('"');
        status = core::fail(r.error(what));
      } else if constexpr (F::presence == json::Presence::optional) {
        field.target->reset();
      }
    }
    ++index;
  };
  (check_left_out(fields), ...);
  return status;
}

}  // namespace zelto::chat
