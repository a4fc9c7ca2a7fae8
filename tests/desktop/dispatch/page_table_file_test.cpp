// The page's command table (ui/src/commands/commandTable.json) is written from the areas' rows,
// so the page's own tests can check that every method sends exactly the keys the dispatcher
// decodes, and know which commands this build answers with the unavailable error. This test
// fails when the file differs from the rows. After changing a row, rewrite the file with:
//   ZELTO_WRITE_PAGE_TABLE=1 build/tests/desktop_dispatch_tests --gtest_filter='PageTableFile.*'

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "desktop/commands/all/command_handlers.hpp"

#ifndef ZELTO_SOURCE_DIR
#error "ZELTO_SOURCE_DIR must name the source root"
#endif

namespace zelto::desktop {
namespace {

using nlohmann::ordered_json;

const std::filesystem::path page_table_path =
    std::filesystem::path(ZELTO_SOURCE_DIR) / "ui/src/commands/commandTable.json";

std::string_view type_name(ArgType type) {
  switch (type) {
    case ArgType::text:
      return "text";
    case ArgType::uuid:
      return "uuid";
    case ArgType::boolean:
      return "boolean";
    case ArgType::integer:
      return "integer";
    case ArgType::uint32:
      return "uint32";
    case ArgType::language:
      return "language";
    case ArgType::choice:
      return "choice";
    case ArgType::record:
      return "record";
    case ArgType::text_list:
      return "text_list";
    case ArgType::uuid_list:
      return "uuid_list";
    case ArgType::integer_list:
      return "integer_list";
    case ArgType::choice_list:
      return "choice_list";
    case ArgType::record_list:
      return "record_list";
    case ArgType::index_word_pairs:
      return "index_word_pairs";
    case ArgType::raw_request:
      return "raw_request";
  }
  return "unknown";
}

bool is_unavailable(std::string_view name) {
  const auto names = unavailable_commands();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A command answered with the unavailable error is marked, for the page's tests to expect it.
ordered_json command_entry(const CommandEntry& spec) {
  ordered_json args = ordered_json::array();
  for (const ArgRule& arg : spec.args) {
    args.push_back({{"key", arg.key}, {"type", type_name(arg.type)}, {"optional", arg.optional}});
  }
  ordered_json entry{{"name", spec.name}, {"args", std::move(args)}};
  if (is_unavailable(spec.name)) entry["unavailable"] = true;
  return entry;
}

// One command a line, so a change to the table shows as a one-line change of the file.
std::string render_page_table() {
  std::string out =
      "{\n  \"generatedBy\": \"tests/desktop/dispatch/page_table_file_test.cpp\",\n"
      "  \"commands\": [\n";
  const CommandTable& table = command_table();
  std::size_t written = 0;
  for (const CommandEntry& spec : table) {
    out += "    " + command_entry(spec).dump();
    out += ++written < table.size() ? ",\n" : "\n";
  }
  out += "  ]\n}\n";
  return out;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Names the commands that are missing, extra or changed, so the failure says what drifted.
std::string describe_difference(const std::string& actual) {
  const ordered_json file = ordered_json::parse(actual, nullptr, false);
  if (file.is_discarded() || !file.contains("commands") || !file["commands"].is_array()) {
    return "the file is missing or not the expected JSON";
  }
  std::map<std::string, ordered_json> in_file;
  for (const ordered_json& entry : file["commands"]) {
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
      in_file[entry["name"].get<std::string>()] = entry;
    }
  }
  std::string out;
  for (const CommandEntry& spec : command_table()) {
    const std::string name(spec.name);
    const auto found = in_file.find(name);
    if (found == in_file.end()) {
      out += "  missing from the file: " + name + "\n";
    } else {
      if (found->second != command_entry(spec)) {
        out += "  differs: " + name + "\n    table: " + command_entry(spec).dump() +
               "\n    file:  " + found->second.dump() + "\n";
      }
      in_file.erase(found);
    }
  }
  for (const auto& [name, entry] : in_file) out += "  not in the table: " + name + "\n";
  if (out.empty()) out = "  same commands, but the order or layout differs\n";
  return out;
}

TEST(PageTableFile, matches_the_native_command_table) {
  const std::string expected = render_page_table();
  const char* write = std::getenv("ZELTO_WRITE_PAGE_TABLE");
  if (write != nullptr && std::string_view(write) == "1") {
    std::ofstream out(page_table_path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out) << "cannot write " << page_table_path;
    out << expected;
    out.close();
    ASSERT_TRUE(out) << "writing " << page_table_path << " failed";
  }
  const std::string actual = read_file(page_table_path);
  // Not EXPECT_EQ: printing both files whole would bury the list of differences.
  EXPECT_TRUE(actual == expected) << page_table_path << " is out of date with the command table:\n"
                                  << describe_difference(actual)
                                  << "Rewrite it with ZELTO_WRITE_PAGE_TABLE=1 (see this test's "
                                     "opening comment).";
}

}  // namespace
}  // namespace zelto::desktop
