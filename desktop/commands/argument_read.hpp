#pragma once
// The second pass over a call's arguments: the values that passed the row's checks read into the
// row's argument struct, field by field through its field table. Each value is read on its own,
// so a record's reader fails with its own words under the shell's prefix for its key, as when the
// record's owner reads it alone.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_record.hpp"
#include "desktop/commands/argument_check.hpp"
#include "desktop/commands/command_args.hpp"
#include "desktop/commands/command_entry.hpp"

namespace zelto::desktop {

using ValueRead = std::function<core::json::Status(core::json::Reader&)>;

// Reads one value with `read`, which must read it whole; the error is the reader's text.
core::Result<void, std::string> read_value(const nlohmann::json& value, const ValueRead& read);

// The same for a value written as JSON text.
core::Result<void, std::string> read_value_text(std::string_view value_json, const ValueRead& read);

namespace detail {

// One field from the checked values: an absent or null value leaves an optional empty and a
// defaulted field at its default; a required field must have a value.
template <class Field>
bool read_field(std::string_view command, const CheckedArguments& checked, Field& field,
                std::string& failure) {
  using core::json::Presence;
  const nlohmann::json* value = checked.find(field.key);
  if (value == nullptr || value->is_null()) {
    if constexpr (Field::presence == Presence::optional) {
      field.target->reset();
      return true;
    } else if constexpr (Field::presence == Presence::defaulted) {
      return true;
    } else {
      failure = missing_key_text(field.key, command);
      return false;
    }
  }
  auto read = read_value(*value, [&field](core::json::Reader& r) { return field.read(r); });
  if (!read) {
    failure = decoding_prefix(field.key, command) + read.error();
    return false;
  }
  return true;
}

// Whether field `I` of a fresh struct reads `value_json` alone.
template <class A, std::size_t I>
bool field_reads(std::string_view value_json) {
  A args{};
  auto table = args.fields();
  auto& field = std::get<I>(table.fields);
  return read_value_text(value_json, [&field](core::json::Reader& r) { return field.read(r); })
      .ok();
}

template <class A, class Table, std::size_t... I>
void add_field_probes(ArgStructProbe& probe, const Table& table, std::index_sequence<I...>) {
  (probe.fields.push_back({std::get<I>(table.fields).key,
                           std::remove_cvref_t<decltype(std::get<I>(table.fields))>::presence,
                           &field_reads<A, I>}),
   ...);
}

}  // namespace detail

// The row's reader for struct `A`; the first field that does not read fails the call.
template <class A>
core::Result<DecodedArgs, std::string> read_argument_struct(const CommandEntry& spec,
                                                            CheckedArguments& checked) {
  DecodedArgs decoded;
  A& args = decoded.emplace<A>();
  std::string failure;
  auto table = args.fields();
  std::apply(
      // Stops at the first field that fails; a struct without fields reads nothing.
      [&](auto&... field) {
        (void)(detail::read_field(spec.name, checked, field, failure) && ...);
      },
      table.fields);
  if (!failure.empty()) return core::fail(std::move(failure));
  if constexpr (TakesRawRequest<A>) {
    if (checked.raw) args.request = std::move(*checked.raw);
  }
  return decoded;
}

// Struct `A` as the row test sees it.
template <class A>
ArgStructProbe describe_argument_struct() {
  ArgStructProbe probe;
  A blank{};
  const auto table = blank.fields();
  constexpr std::size_t count = std::tuple_size_v<decltype(table.fields)>;
  detail::add_field_probes<A>(probe, table, std::make_index_sequence<count>{});
  probe.takes_raw_request = TakesRawRequest<A>;
  return probe;
}

}  // namespace zelto::desktop
