#pragma once
// A set of command rows looked up by name: the program's table gathers every area's rows into
// one (desktop/commands/all/), and nothing else lists commands.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "desktop/commands/command_entry.hpp"

namespace zelto::desktop {

class CommandTable {
 public:
  // Fails (in a test) on a name given twice.
  explicit CommandTable(std::vector<CommandEntry> rows);
  CommandTable(const CommandTable&) = delete;
  CommandTable& operator=(const CommandTable&) = delete;

  // Exact, case-sensitive match; nullptr for a name the table does not hold.
  const CommandEntry* find(std::string_view name) const;

  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }
  std::size_t size() const { return rows_.size(); }

 private:
  std::vector<CommandEntry> rows_;
  // Rows bucketed by name length, so a lookup compares only names of the right length.
  std::array<std::vector<const CommandEntry*>, max_command_name_bytes + 1> by_length_;
};

}  // namespace zelto::desktop
