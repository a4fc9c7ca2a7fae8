#include "desktop/commands/row_match.hpp"

#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop/commands/argument_check.hpp"

namespace zelto::desktop {
namespace {

using core::json::Presence;

constexpr std::string_view sample_uuid = "\"0123abcd-0123-4567-89ab-0123456789ab\"";

struct Samples {
  std::vector<std::string> valid;
  std::vector<std::string> invalid;
};

std::string quoted(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

std::string choice_array(const ArgRule& arg) {
  nlohmann::json all = nlohmann::json::array();
  for (std::string_view choice : arg.choices) all.push_back(std::string(choice));
  return all.dump();
}

// Values the row's type takes and values it refuses. A record's fields are its owner's, so a
// record has no valid sample of its own: its field must at least refuse what is no record.
Samples samples_of(const ArgRule& arg) {
  const std::string uuid(sample_uuid);
  switch (arg.type) {
    case ArgType::text:
      return {{"\"word\"", "\"\""}, {"5", "true", "[]"}};
    case ArgType::uuid:
      return {{uuid}, {"\"not-a-uuid\"", "5"}};
    case ArgType::boolean:
      return {{"true", "false"}, {"\"yes\"", "1"}};
    case ArgType::integer:
      return {{"42", "-7", "9223372036854775807"}, {"1.5", "\"1\"", "9223372036854775808"}};
    case ArgType::uint32:
      return {{"0", "4294967295"}, {"-1", "4294967296", "\"1\""}};
    case ArgType::language:
      return {{"\"en\"", "\"ar\"", "{\"ar\":null}"}, {"\"fr\"", "5"}};
    case ArgType::choice: {
      Samples samples{{}, {"\"not one of the choices\"", "5"}};
      for (std::string_view choice : arg.choices) samples.valid.push_back(quoted(choice));
      return samples;
    }
    case ArgType::record:
      return {{}, {"\"x\"", "5", "true"}};
    case ArgType::text_list:
      return {{"[]", "[\"a\",\"b\"]"}, {"[5]", "\"a\""}};
    case ArgType::uuid_list:
      return {{"[]", "[" + uuid + "," + uuid + "]"}, {"[\"x\"]", uuid}};
    case ArgType::integer_list:
      return {{"[]", "[1,-2]"}, {"[1.5]", "[\"1\"]", "1"}};
    case ArgType::choice_list:
      return {{"[]", choice_array(arg)},
              {"[\"not one of the choices\"]", quoted(arg.choices.at(0))}};
    case ArgType::record_list:
      return {{"[]"}, {"[\"x\"]", "\"x\""}};
    case ArgType::index_word_pairs:
      return {{"[]", "[[1,\"word\"],[2,\"other\"]]"}, {"[[1]]", "[[\"1\",\"word\"]]", "[1]"}};
    case ArgType::raw_request:
      return {};
  }
  return {};
}

std::string keys_of(const std::vector<std::string_view>& keys) {
  std::string out = "[";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out += ", ";
    out += keys[i];
  }
  return out + "]";
}

}  // namespace

std::vector<std::string> row_struct_mismatches(const CommandEntry& row) {
  const std::string name(row.name);
  if (row.describe_struct == nullptr) return {name + ": the row has no argument struct"};
  const ArgStructProbe probe = row.describe_struct();

  std::vector<std::string> out;
  std::vector<const ArgRule*> json_args;
  bool row_takes_raw = false;
  for (const ArgRule& arg : row.args) {
    if (arg.type == ArgType::raw_request) {
      row_takes_raw = true;
    } else {
      json_args.push_back(&arg);
    }
  }
  if (row_takes_raw != probe.takes_raw_request) {
    out.push_back(name + (row_takes_raw ? ": the row takes the raw request and the struct does not"
                                        : ": the struct takes a raw request the row does not"));
  }

  std::vector<std::string_view> row_keys;
  std::vector<std::string_view> struct_keys;
  for (const ArgRule* arg : json_args) row_keys.push_back(arg->key);
  for (const ArgFieldProbe& field : probe.fields) struct_keys.push_back(field.key);
  if (row_keys != struct_keys) {
    out.push_back(name + ": the row's keys " + keys_of(row_keys) + " and the struct's keys " +
                  keys_of(struct_keys) + " differ");
    return out;
  }

  for (std::size_t i = 0; i < json_args.size(); ++i) {
    const ArgRule& arg = *json_args[i];
    const ArgFieldProbe& field = probe.fields[i];
    const std::string where = name + ": key `" + std::string(arg.key) + "`: ";
    const bool may_be_absent = field.presence != Presence::required;
    if (arg.optional != may_be_absent) {
      out.push_back(where + (arg.optional ? "the row has it optional and the struct requires it"
                                          : "the row requires it and the struct has it optional"));
    }
    const Samples samples = samples_of(arg);
    for (const std::string& value : samples.valid) {
      if (!field.reads(value)) out.push_back(where + "the struct refuses " + value);
    }
    for (const std::string& value : samples.invalid) {
      // The row's own check must refuse it too, or the sample says nothing.
      const auto parsed = nlohmann::json::parse(value);
      if (check_value(arg, parsed).ok()) {
        out.push_back(where + "the row takes the refusal sample " + value);
      } else if (field.reads(value)) {
        out.push_back(where + "the struct reads " + value + ", which the row refuses");
      }
    }
  }
  return out;
}

}  // namespace zelto::desktop
