/*
 * Owns the rows for the table's whole life and checks each name's length and uniqueness while
 * sorting them into buckets. A lookup then walks one bucket.
 */
#include "desktop/commands/command_table.hpp"

#include <stdexcept>
#include <string>
#include <utility>

namespace zelto::desktop {

CommandTable::CommandTable(std::vector<CommandEntry> rows) : rows_(std::move(rows)) {
  for (const CommandEntry& spec : rows_) {
    if (spec.name.size() < min_command_name_bytes || spec.name.size() > max_command_name_bytes) {
      throw std::logic_error("a command name of 8 to 23 bytes: " + std::string(spec.name));
    }
    // Only earlier rows are in the buckets here, so the second of two equal names throws.
    if (find(spec.name) != nullptr) {
      throw std::logic_error("two rows for the command " + std::string(spec.name));
    }
    // These pointers stay valid because rows_ is not changed after construction and the table
    // cannot be copied.
    by_length_[spec.name.size()].push_back(&spec);
  }
}

const CommandEntry* CommandTable::find(std::string_view name) const {
  // Must come before the indexing below, since a longer name would reach past the end of
  // by_length_.
  if (name.size() < min_command_name_bytes || name.size() > max_command_name_bytes) return nullptr;
  for (const CommandEntry* spec : by_length_[name.size()]) {
    if (spec->name == name) return spec;
  }
  return nullptr;
}

}  // namespace zelto::desktop
