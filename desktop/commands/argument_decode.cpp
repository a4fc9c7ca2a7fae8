#include "desktop/commands/argument_decode.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/account/locale_value.hpp"
#include "desktop/bridge/command_invocation.hpp"

namespace zelto::desktop {
namespace {

using core::fail;
using Json = nlohmann::json;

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

bool is_whole_number(const Json& value) {
  return value.is_number_integer() || value.is_number_unsigned();
}

core::Result<void, std::string> check_integer(const Json& value) {
  if (value.is_number_integer()) return {};
  if (value.is_number_unsigned() &&
      value.get<std::uint64_t>() <=
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return {};
  }
  return mismatch("a 64-bit integer", value);
}

core::Result<void, std::string> check_uint32(const Json& value) {
  if (is_whole_number(value)) {
    if (value.is_number_unsigned() || value.get<std::int64_t>() >= 0) {
      if (value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) return {};
    }
  }
  return mismatch("an unsigned 32-bit integer", value);
}

core::Result<void, std::string> check_choice(const ArgSpec& arg, const Json& value) {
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

core::Result<void, std::string> check_scalar(const ArgSpec& arg, ArgType type, const Json& value) {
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

core::Result<void, std::string> check_list(const ArgSpec& arg, ArgType item, const Json& value) {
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
    if (!pair.is_array() || pair.size() != 2 || !check_integer(pair[0]) || !pair[1].is_string()) {
      return fail("expected a pair [integer, string] at index " + std::to_string(i) + ", found " +
                  kind_of(pair));
    }
  }
  return {};
}

std::optional<std::string> header(const Invocation& invocation, const std::string& name) {
  auto it = invocation.headers.find(name);
  if (it == invocation.headers.end()) return std::nullopt;
  return it->second;
}

}  // namespace

const Json* Arguments::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::optional<std::string> Arguments::text(std::string_view key) const {
  const Json* value = find(key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<core::Uuid> Arguments::uuid(std::string_view key) const {
  auto value = text(key);
  if (!value) return std::nullopt;
  return core::Uuid::parse(*value);
}

std::optional<bool> Arguments::boolean(std::string_view key) const {
  const Json* value = find(key);
  if (!value || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

std::optional<std::int64_t> Arguments::integer(std::string_view key) const {
  const Json* value = find(key);
  if (!value || !is_whole_number(*value)) return std::nullopt;
  return value->get<std::int64_t>();
}

std::optional<core::Locale> Arguments::locale(std::string_view key) const {
  const Json* value = find(key);
  if (!value) return std::nullopt;
  auto locale = core::locale_from_value(value->dump());
  if (!locale) return std::nullopt;
  return *locale;
}

std::vector<core::Uuid> Arguments::uuids(std::string_view key) const {
  std::vector<core::Uuid> ids;
  if (const Json* values = find(key); values && values->is_array()) {
    for (const Json& value : *values) {
      // Decoding has checked every entry already.
      if (auto id = core::Uuid::parse(value.get<std::string>())) ids.push_back(*id);
    }
  }
  return ids;
}

std::string decoding_prefix(std::string_view key, std::string_view command) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
}

core::Result<void, std::string> check_value(const ArgSpec& arg, const Json& value) {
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

core::Result<Arguments, std::string> decode_arguments(const CommandSpec& spec,
                                                      Invocation& invocation) {
  Arguments out;
  const std::string command(spec.name);
  for (const ArgSpec& arg : spec.args) {
    if (arg.type == ArgType::raw_request) {
      RawRequest raw;
      if (invocation.bytes) raw.body = std::move(*invocation.bytes);
      raw.name = header(invocation, "x-qz-name");
      raw.kind = header(invocation, "x-qz-kind");
      out.raw_ = std::move(raw);
      continue;
    }
    const std::string key(arg.key);
    if (invocation.bytes) {
      return fail(decoding_prefix(key, command) + "command " + command +
                  " expected a value for key " + key + " but the IPC call used a bytes payload");
    }
    Json* found = nullptr;
    if (invocation.args.is_object()) {
      auto it = invocation.args.find(key);
      if (it != invocation.args.end()) found = &*it;
    }
    if (!found || (found->is_null() && arg.optional)) {
      if (!arg.optional) {
        return fail(decoding_prefix(key, command) + "command " + command +
                    " missing required key " + key);
      }
      out.values_.emplace(key, Json(nullptr));
      continue;
    }
    auto checked = check_value(arg, *found);
    if (!checked) return fail(decoding_prefix(key, command) + std::move(checked).error());
    out.values_.emplace(key, std::move(*found));
  }
  return out;
}

}  // namespace zelto::desktop
