/*
 * Checks a call's JSON values against the rules in its command's row and moves those that pass
 * into CheckedArguments. check_arguments walks the row in order and stops at the first failure;
 * check_value picks the list, pair or scalar check for one rule. The small checks return only the
 * "expected ..., found ..." part, and check_arguments puts the key and command in front of it. Raw
 * requests take their own path and are gathered from the call's bytes and headers.
 */
#include "desktop/commands/argument_check.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/account/locale_value.hpp"
#include "desktop/bridge/command_invocation.hpp"

namespace zelto::desktop {
namespace {

using core::fail;
using Json = nlohmann::json;

// Scalars are quoted with their value, while arrays and objects are named by kind only, which
// keeps the message short however large they are. The number 7 gives "number `7`"; a string is
// written by dump, so it comes with its JSON quotes and escapes. The default covers the library's
// remaining kinds, binary and discarded.
std::string kind_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + value.dump() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "number `" + value.dump() + "`";
    case Json::value_t::string:
      return "string " + value.dump();
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unreadable value";
  }
}

core::Result<void, std::string> mismatch(std::string_view expected, const Json& value) {
  return fail("expected " + std::string(expected) + ", found " + kind_of(value));
}

// Goes by how the library stores the number, not by its value: 3.0 is held as a float and does not
// count as whole.
bool is_whole_number(const Json& value) {
  return value.is_number_integer() || value.is_number_unsigned();
}

// The JSON library counts unsigned numbers as integers too: those above the signed range are
// checked first, or they would read as negative numbers.
core::Result<void, std::string> check_integer(const Json& value) {
  if (value.is_number_unsigned()) {
    // The largest value let through is 9223372036854775807; 9223372036854775808 is held as
    // unsigned, fails this test and is reported as a mismatch.
    if (value.get<std::uint64_t>() <=
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return {};
    }
    return mismatch("a 64-bit integer", value);
  }
  // Only signed values get this far, and those are stored in 64 bits, so no range test is needed.
  if (value.is_number_integer()) return {};
  return mismatch("a 64-bit integer", value);
}

core::Result<void, std::string> check_uint32(const Json& value) {
  if (is_whole_number(value)) {
    // The sign is tested on the signed value before it is read as unsigned, where -1 would become
    // 18446744073709551615. After that one upper bound serves both kinds: 4294967295 passes and
    // 4294967296 does not.
    if (value.is_number_unsigned() || value.get<std::int64_t>() >= 0) {
      if (value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) return {};
    }
  }
  return mismatch("an unsigned 32-bit integer", value);
}

// The match is exact and case-sensitive. A value that is not a string gets the same text as an
// unknown word: with choices `a` and `b`, the number 5 gives "expected one of `a`, `b`, found
// number `5`". A rule with no choices accepts nothing.
core::Result<void, std::string> check_choice(const ArgRule& arg, const Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (std::find(arg.choices.begin(), arg.choices.end(), text) != arg.choices.end()) return {};
  }
  std::string expected = "one of";
  for (std::size_t i = 0; i < arg.choices.size(); ++i) {
    expected += i == 0 ? " `" : ", `";
    expected += arg.choices[i];
    expected += "`";
  }
  return mismatch(expected, value);
}

// The type is a parameter of its own, apart from the rule's, so that check_list can test items as
// scalars while the rule still supplies the choices or the record name. A list type passed here
// ends in the default and is refused.
core::Result<void, std::string> check_scalar(const ArgRule& arg, ArgType type, const Json& value) {
  switch (type) {
    case ArgType::text:
      if (value.is_string()) return {};
      return mismatch("a string", value);
    case ArgType::uuid:
      if (value.is_string() && core::Uuid::parse(value.get_ref<const std::string&>())) return {};
      return mismatch("a UUID", value);
    case ArgType::boolean:
      if (value.is_boolean()) return {};
      return mismatch("a boolean", value);
    case ArgType::integer:
      return check_integer(value);
    case ArgType::uint32:
      return check_uint32(value);
    case ArgType::language:
      // The locale reader takes JSON text, so the value is dumped first and a string arrives with
      // its quotes.
      if (core::locale_from_value(value.dump())) return {};
      return mismatch("`en` or `ar`", value);
    case ArgType::choice:
      return check_choice(arg, value);
    case ArgType::record:
      // The record's own reader checks its fields (object or array form) when its handler
      // reads it.
      if (value.is_object() || value.is_array()) return {};
      return mismatch(std::string("a ") + std::string(arg.record) + " object", value);
    default:
      return mismatch("a value", value);
  }
}

// Stops at the first bad item and adds its zero-based position: for a text list, ["a", 5] gives
// "expected a string, found number `5` at index 1". An empty array passes.
core::Result<void, std::string> check_list(const ArgRule& arg, ArgType item, const Json& value) {
  if (!value.is_array()) return mismatch("an array", value);
  for (std::size_t i = 0; i < value.size(); ++i) {
    auto checked = check_scalar(arg, item, value[i]);
    if (!checked) return fail(std::move(checked).error() + " at index " + std::to_string(i));
  }
  return {};
}

core::Result<void, std::string> check_pairs(const Json& value) {
  if (!value.is_array()) return mismatch("an array", value);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const Json& pair = value[i];
    // The size test has to come before the items are read, since indexing a constant JSON array
    // past its end is undefined. [[1, "a"], [2]] fails at index 1 with "found an array".
    if (!pair.is_array() || pair.size() != 2 || !check_integer(pair[0]) || !pair[1].is_string()) {
      return fail("expected a pair [integer, string] at index " + std::to_string(i) + ", found " +
                  kind_of(pair));
    }
  }
  return {};
}

// An absent header gives nullopt, which stays distinct from a header that is present but empty.
std::optional<std::string> header(const Invocation& invocation, const std::string& name) {
  auto it = invocation.headers.find(name);
  if (it == invocation.headers.end()) return std::nullopt;
  return it->second;
}

}  // namespace

// The map's transparent comparison lets the key be looked up without building a string. A null
// pointer means no such key is held, while an omitted optional argument gives a pointer to a JSON
// null.
const Json* CheckedArguments::find(std::string_view key) const {
  auto it = values.find(key);
  return it == values.end() ? nullptr : &it->second;
}

std::string decoding_prefix(std::string_view key, std::string_view command) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
}

// For key `login` of `auth_sign_in` the whole text is "invalid args `login` for command
// `auth_sign_in`: command auth_sign_in missing required key login".
std::string missing_key_text(std::string_view key, std::string_view command) {
  return decoding_prefix(key, command) + "command " + std::string(command) +
         " missing required key " + std::string(key);
}

core::Result<void, std::string> check_value(const ArgRule& arg, const Json& value) {
  switch (arg.type) {
    case ArgType::text_list:
      return check_list(arg, ArgType::text, value);
    case ArgType::uuid_list:
      return check_list(arg, ArgType::uuid, value);
    case ArgType::integer_list:
      return check_list(arg, ArgType::integer, value);
    case ArgType::choice_list:
      return check_list(arg, ArgType::choice, value);
    case ArgType::record_list:
      return check_list(arg, ArgType::record, value);
    case ArgType::index_word_pairs:
      return check_pairs(value);
    default:
      return check_scalar(arg, arg.type, value);
  }
}

// Driven by the row and not by the call, so keys the row does not name are ignored without an
// error. Values are moved as they pass, which means a failed call may leave the invocation partly
// emptied.
core::Result<CheckedArguments, std::string> check_arguments(const CommandEntry& spec,
                                                            Invocation& invocation) {
  CheckedArguments out;
  const std::string command(spec.name);
  for (const ArgRule& arg : spec.args) {
    if (arg.type == ArgType::raw_request) {
      RawRequest raw;
      raw.bytes_payload = invocation.bytes.has_value();
      // Moving the body out leaves the optional itself engaged, so a keyed argument later in the
      // same row still sees a bytes call and fails below. A call without bytes is not refused
      // here; it only leaves bytes_payload false.
      if (invocation.bytes) raw.body = std::move(*invocation.bytes);
      raw.name = header(invocation, "x-qz-name");
      raw.kind = header(invocation, "x-qz-kind");
      out.raw = std::move(raw);
      continue;
    }
    const std::string key(arg.key);
    // A bytes call carries no keyed values, so even an optional argument fails here.
    if (invocation.bytes) {
      return fail(decoding_prefix(key, command) + "command " + command +
                  " expected a value for key " + key + " but the IPC call used a bytes payload");
    }
    Json* found = nullptr;
    if (invocation.args.is_object()) {
      auto it = invocation.args.find(key);
      if (it != invocation.args.end()) found = &*it;
    }
    // Null counts as absent only for an optional argument. A required one that is null goes on to
    // check_value and is reported as a wrong type, such as "expected a string, found null", not as
    // a missing key. Arguments that are not an object leave every key missing.
    if (!found || (found->is_null() && arg.optional)) {
      if (!arg.optional) return fail(missing_key_text(key, command));
      out.values.emplace(key, Json(nullptr));
      continue;
    }
    auto checked = check_value(arg, *found);
    if (!checked) return fail(decoding_prefix(key, command) + std::move(checked).error());
    // Moved only after the check, because the error text quotes the value.
    out.values.emplace(key, std::move(*found));
  }
  return out;
}

}  // namespace zelto::desktop
