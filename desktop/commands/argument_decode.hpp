#pragma once
// Decoding a call's arguments against its command's table row: the first argument that is
// missing or does not read fails the call with the shell's text, before any handler runs.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/me.hpp"
#include "desktop/commands/command_table.hpp"

namespace zelto::desktop {

struct Invocation;

// The body and headers of the raw-bytes call, unread; the handler checks them.
struct RawRequest {
  std::vector<std::uint8_t> body;
  std::optional<std::string> name;  // "x-qz-name"
  std::optional<std::string> kind;  // "x-qz-kind"
};

// The arguments of one call after decoding; every value already reads as its table type.
// An optional argument that was absent or null is held as null.
class Arguments {
 public:
  // Null for an absent optional; nullptr for a key the command does not take.
  const nlohmann::json* find(std::string_view key) const;

  std::optional<std::string> text(std::string_view key) const;
  std::optional<core::Uuid> uuid(std::string_view key) const;
  std::optional<bool> boolean(std::string_view key) const;
  std::optional<std::int64_t> integer(std::string_view key) const;
  std::optional<core::Locale> locale(std::string_view key) const;
  // The ids of a list of UUID text; empty for a key the command does not take.
  std::vector<core::Uuid> uuids(std::string_view key) const;

  RawRequest* raw() { return raw_ ? &*raw_ : nullptr; }

 private:
  friend core::Result<Arguments, std::string> decode_arguments(const CommandSpec& spec,
                                                               Invocation& invocation);
  std::map<std::string, nlohmann::json, std::less<>> values_;
  std::optional<RawRequest> raw_;
};

// "invalid args `key` for command `name`: "
std::string decoding_prefix(std::string_view key, std::string_view command);

// Reads one value as `arg`'s type; the error is the mismatch description.
core::Result<void, std::string> check_value(const ArgSpec& arg, const nlohmann::json& value);

// Decodes in table order; the raw request's bytes are moved out of `invocation`.
core::Result<Arguments, std::string> decode_arguments(const CommandSpec& spec,
                                                      Invocation& invocation);

}  // namespace zelto::desktop
