#pragma once
// The first pass over a call's arguments, against its command's row: the first argument that
// is missing or does not read as its row's type fails the call with the shell's text, before
// the argument struct is read and before any handler runs.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "desktop/commands/command_args.hpp"
#include "desktop/commands/command_entry.hpp"

namespace zelto::desktop {

struct Invocation;

// The values of one call that passed their row's checks, by key. An optional argument that was
// absent or null is held as null; a key the row does not take is not held.
struct CheckedArguments {
  std::map<std::string, nlohmann::json, std::less<>> values;
  // The bytes call's request, for the row that takes it.
  std::optional<RawRequest> raw;

  // Null for a key the row does not take.
  const nlohmann::json* find(std::string_view key) const;
};

// "invalid args `key` for command `name`: "
std::string decoding_prefix(std::string_view key, std::string_view command);

// "command `name` missing required key `key`", after the decoding prefix.
std::string missing_key_text(std::string_view key, std::string_view command);

// Reads one value as `arg`'s type; the error is the mismatch description.
core::Result<void, std::string> check_value(const ArgRule& arg, const nlohmann::json& value);

// Checks in row order; the values move out of `invocation`, and so do the raw request's bytes.
core::Result<CheckedArguments, std::string> check_arguments(const CommandEntry& spec,
                                                            Invocation& invocation);

}  // namespace zelto::desktop
